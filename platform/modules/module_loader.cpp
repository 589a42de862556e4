/*
 * Turns a module's name into a path beside the platform library, opens it, looks up the table it
 * exports and hands that out only once its header matches this build.
 */
#include "modules/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

namespace vwm {
namespace {

// The folder of the object this function is in: the platform library.
std::string platform_folder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&platform_folder), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    const std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

}  // namespace

const ModuleHeader* open_module(std::string_view name, const char* symbol, std::string* why) {
    const std::string path = platform_folder() + "/libvantrel-" + std::string(name) + ".so";
    // RTLD_NOW makes an unresolved symbol fail here, where *why can tell of it, and not at some
    // later call; RTLD_LOCAL keeps the module's symbols from resolving those of modules loaded
    // afterwards.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* text = ::dlerror();
        *why = text != nullptr ? text : path + ": cannot be loaded";
        return nullptr;
    }
    const auto* header = static_cast<const ModuleHeader*>(::dlsym(module, symbol));
    if (header == nullptr) {
        *why = path + " is no " + std::string(name) + " module of this program";
        return nullptr;
    }
    // The abi number comes first: when it differs, the short circuit leaves the version pointer
    // unread.
    if (header->abi != kModuleAbi || header->version == nullptr ||
        std::strcmp(header->version, VWM_PLATFORM_VERSION) != 0) {
        *why = path + " was built for another version of this program";
        return nullptr;
    }
    return header;
}

}  // namespace vwm
