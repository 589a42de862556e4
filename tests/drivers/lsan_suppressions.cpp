// SDL's video subsystem connects to D-Bus and the D-Bus library keeps one
// allocation until process exit on purpose; it is not ours to free. Read
// by LeakSanitizer in sanitizer builds, ignored otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
