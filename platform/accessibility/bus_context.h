// What the bridge's D-Bus objects share while the accessibility bus is up:
// the window manager and its tree, who we are on the bus and who our parent
// (the registry's desktop) is.
#pragma once

#include <systemd/sd-bus.h>

#include <cstring>
#include <string>

#include "accessibility/accessible_tree.h"
#include "accessibility/fault_log.h"

namespace vwm::a11y {

struct BusContext {
    BusContext(WindowManager& manager, FaultLog& log) : wm(manager), tree(manager), faults(log) {}

    WindowManager& wm;
    AccessibleTree tree;
    FaultLog& faults;
    sd_bus* bus = nullptr;
    std::string unique_name;  // ours, once the bus has said it
    std::string desktop_name = kRegistryName;
    std::string desktop_path = kRootPath;
    std::int32_t application_id = 0;  // the registry gives it

    // What could not be sent is said once, with the reason; nothing more.
    void check(int result, const char* what) {
        if (result < 0)
            faults.report(Fault::AccessibilityBus, std::string(what) + " (" + std::strerror(-result) + ")");
    }
};

// Appends an object reference, (so), for `ref` in this application.
int append_reference(sd_bus_message* m, const BusContext& ctx, ObjectRef ref);
int append_null_reference(sd_bus_message* m, const BusContext& ctx);
// The interfaces an object implements, as GetInterfaces lists them.
std::vector<std::string> object_interfaces(const BusContext& ctx, ObjectRef ref, const ObjectInfo& info);
// A call that names no object of ours, or a bad index: the client is told,
// and the first such call is reported.
int refuse_call(sd_bus_message* m, BusContext& ctx, sd_bus_error* error, const char* why);

// Adds the Accessible, Component, Action, Application and Cache objects;
// the slots go with the bus.
int add_accessible_objects(BusContext& ctx);
int add_cache_object(BusContext& ctx);

}  // namespace vwm::a11y
