#include "api/accessibility_start.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/report.h"
#include "modules/module_loader.h"

namespace vwm {
namespace {

// Where the bus library looks for the session bus: the address, or the
// socket in the runtime folder.
bool session_bus_named() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

}  // namespace

std::unique_ptr<a11y::AccessibilityBridge> start_accessibility(WindowManager& wm) {
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::strcmp(off, "1") == 0)
        return nullptr;
    if (!session_bus_named())
        return nullptr;
    std::string why;
    const auto* module = reinterpret_cast<const a11y::AccessibilityModule*>(
        open_module("atspi", a11y::kAccessibilityModuleSymbol, &why));
    if (module == nullptr) {
        report("screen readers cannot reach VANTREL: " + why);
        return nullptr;
    }
    return std::unique_ptr<a11y::AccessibilityBridge>(module->start(wm));
}

}  // namespace vwm
