// An installation of this build into a scratch DESTDIR, as
// `DESTDIR=... cmake --install BUILD --prefix PREFIX` makes it.
#pragma once

#include <filesystem>
#include <string>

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

// The installed files, relative to the prefix.
inline constexpr const char* kProgram = "bin/vantrel";
inline constexpr const char* kDesktopEntry = "share/applications/vantrel.desktop";
inline constexpr const char* kIcon = "share/icons/hicolor/32x32/apps/vantrel.png";
inline constexpr const char* kManual = "share/man/man1/vantrel.1";
inline constexpr const char* kMetainfo = "share/metainfo/vantrel.metainfo.xml";

}  // namespace vwm::test
