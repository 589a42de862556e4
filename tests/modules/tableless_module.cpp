// A shared object in the modules' folder that is no module: it exports no table.
extern "C" __attribute__((visibility("default"))) int vwm_not_a_module();

int vwm_not_a_module() {
    return 1;
}
