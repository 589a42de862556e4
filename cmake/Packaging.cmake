# The Debian package, built from the install rules by `cpack -G DEB` in the
# build directory. The libraries it depends on are read from the program by
# dpkg-shlibdeps; only what the program needs without linking it is named
# here: the font it draws with, and SDL2, which it opens at run time for the
# emulated screen alone.
# Installing and packaging take what is built (the program and its icon)
# and never build the rest of the tree, the test suites above all, first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillmere Softworks")
set(CPACK_PACKAGE_CONTACT "Orla Penvarrick <orlap@example.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop application with a File and a Help menu")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "VANTREL opens one main window with a File and a Help menu, shows an About\n"
  "box and asks before it exits. It brings its own window manager, which shows\n"
  "every window as a window of the X display, an emulated screen in one host\n"
  "window, or a headless screen for scripted runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")

include(CPack)
