// An installation of this build into a scratch DESTDIR, as
// `DESTDIR=... cmake --install BUILD --prefix PREFIX` makes it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/icon_image.h"
#include "shell_command.h"

namespace vwm::test {

struct Installation {
    std::filesystem::path destdir;
    std::string prefix;  // absolute, e.g. "/usr"
    CommandResult result;

    bool ok() const { return result.status == 0; }
    // A path under the prefix, e.g. at("bin/vantrel").
    std::filesystem::path at(const std::string& relative) const {
        return destdir / prefix.substr(1) / relative;
    }
};

Installation install_build(const std::string& name, const std::string& prefix = "/usr");

// The installed files, relative to the prefix; all but the program and its
// manual page named by the application's id.
inline constexpr const char* kProgram = "bin/vantrel";
inline constexpr const char* kDesktopEntry = "share/applications/" VANTREL_APP_ID ".desktop";
inline constexpr const char* kIcons[] = {
    "share/icons/hicolor/32x32/apps/" VANTREL_APP_ID ".png",
    "share/icons/hicolor/64x64/apps/" VANTREL_APP_ID ".png",
    "share/icons/hicolor/128x128/apps/" VANTREL_APP_ID ".png",
};
inline constexpr const char* kManual = "share/man/man1/vantrel.1";
inline constexpr const char* kMetainfo = "share/metainfo/" VANTREL_APP_ID ".metainfo.xml";
// All of them.
std::vector<std::string> installed_files();

// The icon resource as the window manager reads it from the build's
// container: what every installed icon shows.
IconImage icon_resource();

}  // namespace vwm::test
