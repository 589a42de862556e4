// vrc, the resource compiler:
//   vrc [-I dir]... SCRIPT -o OUT.res     compile a resource script
//   vrc --list FILE                       list the resources of a container or executable
//   vrc --extract FILE TYPE ID            write one resource's bytes to standard output
//   vrc --dump FILE TYPE ID               show a menu or dialog template as text
//   vrc --icon-png FILE ID OUT.png [SIZE] write a pointer resource as a PNG picture,
//                                         SIZE pixels square (a whole multiple of its own)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "compiler.h"
#include "icon_png.h"

namespace {

constexpr const char* kUsage =
    "usage: vrc [-I dir]... SCRIPT -o OUT.res\n"
    "       vrc --list FILE\n"
    "       vrc --extract FILE TYPE ID\n"
    "       vrc --dump FILE TYPE ID\n"
    "       vrc --icon-png FILE ID OUT.png [SIZE]\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// Writes next to the target and renames, so a failed run leaves no half file.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

int compile(const std::vector<std::string>& args) {
    std::vector<std::string> include_dirs;
    std::string script;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "-I" || args[i] == "-o") && i + 1 < args.size()) {
            (args[i] == "-I" ? include_dirs.push_back(args[i + 1]) : void(output = args[i + 1]));
            ++i;
        } else if (args[i].size() > 2 && args[i].rfind("-I", 0) == 0) {
            include_dirs.push_back(args[i].substr(2));
        } else if (!args[i].empty() && args[i][0] != '-' && script.empty()) {
            script = args[i];
        } else {
            return usage();
        }
    }
    if (script.empty() || output.empty()) {
        return usage();
    }
    vrc::DiskFiles files;
    const vrc::CompileResult result = vrc::compile_script(script, files, include_dirs);
    if (!result.ok()) {
        std::cerr << result.error->describe() << "\n";
        return 1;
    }
    if (!write_file(output, vwm::res::build_resource_container(result.resources))) {
        std::cerr << "vrc: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage();
    }
    if (args[0] == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (args[0] == "--list") {
        return args.size() == 2 ? vrc::list_resources(args[1], std::cout, std::cerr) : usage();
    }
    if (args[0] == "--extract" || args[0] == "--dump") {
        if (args.size() != 4) {
            return usage();
        }
        return args[0] == "--extract" ? vrc::extract_resource(args[1], args[2], args[3], std::cout, std::cerr)
                                      : vrc::dump_resource(args[1], args[2], args[3], std::cout, std::cerr);
    }
    if (args[0] == "--icon-png") {
        if (args.size() != 4 && args.size() != 5) {
            return usage();
        }
        return vrc::write_icon_png(args[1], args[2], args[3], args.size() == 5 ? args[4] : "", std::cerr);
    }
    return compile(args);
}
