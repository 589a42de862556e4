# Each library exports only its own headers. vwm_export_headers() makes, in
# the build tree, a folder that holds links to the library's headers under
# the names they are included by ("core/window_manager.h"), and puts that
# folder on the library's public include path. A library sees its own
# headers and those of the libraries it links, and no other: including a
# header of a layer it does not declare fails to build.
set(VWM_EXPORTED_HEADERS ${CMAKE_BINARY_DIR}/exported-headers)

# vwm_export_headers(TARGET SOURCE_ROOT HEADER...): HEADER paths are
# relative to SOURCE_ROOT and are included by those relative paths.
function(vwm_export_headers target source_root)
  set(root ${VWM_EXPORTED_HEADERS}/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS ARGN)
    get_filename_component(dir ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${dir})
    file(CREATE_LINK ${source_root}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# vwm_export_folder(TARGET FOLDER): every header of platform/FOLDER, as
# "FOLDER/name.h" (new headers are picked up when the build re-configures).
function(vwm_export_folder target folder)
  set(platform ${PROJECT_SOURCE_DIR}/platform)
  file(GLOB_RECURSE headers RELATIVE ${platform} CONFIGURE_DEPENDS ${platform}/${folder}/*.h)
  vwm_export_headers(${target} ${platform} ${headers})
endfunction()
