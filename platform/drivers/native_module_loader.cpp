/*
 * Looks for the named display module in two places relative to the program's own file, loads it
 * and calls its entry point to get the driver. The first module that loads settles the result,
 * even if its entry point is missing or fails.
 */
#include "drivers/native_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace vwm {
namespace {

std::string program_dir() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string p(path, static_cast<std::size_t>(n));
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

std::unique_ptr<DisplayDriver> open_native_driver(const std::string& name, const NativeDisplayLost& on_lost,
                                                  std::string* error) {
    const std::string file = "libvantrel-" + name + ".so";
    const std::string dir = program_dir();
    const std::vector<std::string> candidates = {dir + "/" + file,
                                                 dir + "/" VWM_MODULES_FROM_PROGRAM "/" + file};
    std::string why;
    for (const std::string& path : candidates) {
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            // The first failure is kept unless a later candidate exists: a module that is there
            // but cannot load tells more than a path with no file.
            if (why.empty() || ::access(path.c_str(), F_OK) == 0) {
                const char* text = ::dlerror();
                why = text != nullptr ? text : path;
            }
            continue;
        }
        const auto open = reinterpret_cast<OpenNativeDriver>(::dlsym(module, kOpenNativeDriverSymbol));
        if (open == nullptr) {
            *error = "vantrel: " + path + " is no display module of this program";
            return nullptr;
        }
        // A null driver passes through as an empty pointer, with *error left to the module.
        return std::unique_ptr<DisplayDriver>(open(on_lost, error));
    }
    *error = "vantrel: the " + name + " display is not installed with this program (" + why +
             "); set VWM_DRIVER=headless to run without one";
    return nullptr;
}

}  // namespace vwm
