// fontconfig 2.14 loses a few hundred bytes while parsing its configuration
// files (unreachable inside the library, whatever the caller does). Builds
// with AddressSanitizer tell LeakSanitizer to ignore leaks from inside
// fontconfig so that every program using the system font can run clean.
// Kept in font_locator's object by vwm_gfx_leak_suppressions_anchor().
#include "gfx/leak_suppressions.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    // SDL's video subsystem keeps one D-Bus allocation until exit on purpose.
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
// Keeps the list of used suppressions off standard error, which belongs to
// the program's own messages.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace vwm::gfx {
int leak_suppressions_anchor() {
    return 0;
}
}  // namespace vwm::gfx
