// Finding the object a call or property read is for, and replying in one
// step, for the bridge's D-Bus handlers.
#pragma once

#include <optional>
#include <vector>

#include "accessibility/bus_context.h"

namespace vwm::a11y {

struct Found {
    ObjectRef ref;
    ObjectInfo info;
};

inline BusContext& context(void* userdata) {
    return *static_cast<BusContext*>(userdata);
}

// The object at `path`, or nullopt with `error` set: it is gone or never was.
std::optional<Found> lookup(BusContext& ctx, const char* path, sd_bus_error* error);
std::optional<Found> lookup(BusContext& ctx, sd_bus_message* call, sd_bus_error* error);

// A call whose one argument is an index ("i"): the object and the index,
// or nullopt with the reply's code in *status (no such object, malformed).
struct IndexCall {
    Found found;
    std::int32_t index = 0;
};
std::optional<IndexCall> index_call(BusContext& ctx, sd_bus_message* call, sd_bus_error* error, int* status);

// The object at a call's `index` in `list`, if the index is inside it.
inline std::optional<ObjectRef> at_index(const std::vector<ObjectRef>& list, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

// A fallback vtable's find for an interface that objects other than the
// root offer when `offers` says so of them.
template <bool (*Offers)(const ObjectInfo&)>
int find_object_offering(sd_bus*, const char* path, const char*, void* ud, void** found, sd_bus_error*) {
    const auto ref = parse_object_path(path);
    const auto info = ref && !ref->is_root() ? context(ud).tree.info(*ref) : std::nullopt;
    if (!info || !Offers(*info))
        return 0;
    *found = ud;
    return 1;
}

// Replies to `call` with what `fill` appends.
template <class Fill>
int reply_with(sd_bus_message* call, Fill&& fill) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0)
        r = fill(reply);
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// AtspiCoordType.
inline constexpr std::uint32_t kCoordScreen = 0;
inline constexpr std::uint32_t kCoordWindow = 1;
inline constexpr std::uint32_t kCoordParent = 2;

// The object's rectangle, or `within` (in its window's coordinates: a
// character), in the coordinates a client asked for; nullopt for an
// unknown coordinate type.
std::optional<ScreenRect> rect_in(BusContext& ctx, ObjectRef ref, std::uint32_t coord_type,
                                  const Rect* within = nullptr);
// Whether the point lies in `r`, whatever int values a client sends.
bool inside(const ScreenRect& r, std::int32_t x, std::int32_t y);

int add_component_and_action(BusContext& ctx);
int add_text(BusContext& ctx);
int add_selection(BusContext& ctx);
// Menu bars and menus tell which item is selected (org.a11y.atspi.Selection).
bool has_selection(const ObjectInfo& info);

}  // namespace vwm::a11y
