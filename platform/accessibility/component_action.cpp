// org.a11y.atspi.Component (where an object is) and org.a11y.atspi.Action
// (what it can do) on the window tree's objects.
#include "accessibility/object_lookup.h"

namespace vwm::a11y {

std::optional<Found> lookup(BusContext& ctx, const char* path, sd_bus_error* error) {
    // A path that does not parse and a path whose object has gone end the same way, with the D-Bus
    // error filled in. The callers then return -ENOENT, and the error already set is what the
    // client receives. Property getters use this form directly, since they are handed a path and a
    // reply instead of the call.
    const auto ref = path ? parse_object_path(path) : std::nullopt;
    std::optional<ObjectInfo> info = ref ? ctx.tree.info(*ref) : std::nullopt;
    if (!info) {
        sd_bus_error_setf(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "no such object: %s", path ? path : "");
        return std::nullopt;
    }
    return Found{*ref, std::move(*info)};
}

std::optional<Found> lookup(BusContext& ctx, sd_bus_message* call, sd_bus_error* error) {
    return lookup(ctx, sd_bus_message_get_path(call), error);
}

// When the result is nullopt, *status holds the code the handler must return. The object is looked
// up before the argument is read, so a call on a missing object is answered as such whatever its
// index.
std::optional<IndexCall> index_call(BusContext& ctx, sd_bus_message* call, sd_bus_error* error, int* status) {
    auto found = lookup(ctx, call, error);
    if (!found) {
        *status = -ENOENT;
        return std::nullopt;
    }
    IndexCall out{std::move(*found)};
    if (int r = sd_bus_message_read(call, "i", &out.index); r < 0) {
        *status = r;
        return std::nullopt;
    }
    return out;
}

std::optional<ScreenRect> rect_in(BusContext& ctx, ObjectRef ref, std::uint32_t coord_type,
                                  const Rect* within) {
    // With `within` the rectangle is a piece inside the object, without it the whole object; the
    // coordinate types below treat both alike.
    const auto place = [&](bool screen) {
        return within ? ctx.tree.extents_within(ref, *within, screen) : ctx.tree.extents(ref, screen);
    };
    switch (coord_type) {
        case kCoordScreen:
            return place(true);
        case kCoordWindow:
            return place(false);
        case kCoordParent: {
            // Object and parent are both taken in window coordinates and subtracted: an object at
            // (30, 50) in a parent at (10, 20) gives (20, 30), its size unchanged. With the root
            // as parent nothing is subtracted and the window coordinates stand.
            ScreenRect r = place(false);
            const ObjectRef parent = ctx.tree.parent(ref);
            if (!parent.is_root()) {
                const ScreenRect p = ctx.tree.extents(parent, false);
                r.x -= p.x;
                r.y -= p.y;
            }
            return r;
        }
        default:
            // An unknown type is left to the caller, which has the message needed to refuse the
            // call.
            return std::nullopt;
    }
}

// In 64 bits: a client's point may be anywhere in int's range, and a
// window partly off the screen has a negative corner.
bool inside(const ScreenRect& r, std::int32_t x, std::int32_t y) {
    // The right and bottom edges are outside: with x 0 and width 100, points 0 to 99 are in and
    // 100 is not, and an empty rectangle holds no point. With r.x at -10 and x at 2147483647 the
    // difference is 2147483657, which 32 bits could not hold.
    const std::int64_t dx = std::int64_t{x} - r.x;
    const std::int64_t dy = std::int64_t{y} - r.y;
    return dx >= 0 && dy >= 0 && dx < r.width && dy < r.height;
}

namespace {

// GetExtents and GetPosition: the object's rectangle in the coordinates
// the call names, whole or its corner alone.
int reply_with_rect(sd_bus_message* m, void* ud, sd_bus_error* error, bool with_size) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    std::uint32_t coord_type = 0;
    if (int r = sd_bus_message_read(m, "u", &coord_type); r < 0)
        return r;
    const auto rect = rect_in(ctx, found->ref, coord_type);
    if (!rect)
        return refuse_call(m, ctx, error, "unknown coordinate type");
    // The two replies differ in shape as well as length: GetExtents returns one struct of four
    // numbers, GetPosition two separate ones. Each must match its signature in kComponentVtable.
    if (with_size)
        return sd_bus_reply_method_return(m, "(iiii)", rect->x, rect->y, rect->width, rect->height);
    return sd_bus_reply_method_return(m, "ii", rect->x, rect->y);
}

int get_extents(sd_bus_message* m, void* ud, sd_bus_error* error) {
    return reply_with_rect(m, ud, error, true);
}

int get_position(sd_bus_message* m, void* ud, sd_bus_error* error) {
    return reply_with_rect(m, ud, error, false);
}

int get_size(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    // The call names no coordinate type, and only width and height are used, so the corner that
    // comes with them is dropped.
    const ScreenRect rect = ctx.tree.extents(found->ref, false);
    return sd_bus_reply_method_return(m, "ii", rect.width, rect.height);
}

// Contains and GetAccessibleAtPoint: the object called, and the point and
// coordinate type the call names; nullopt with the reply's code in *status
// when there is no such object, the call is malformed or the type unknown.
struct PointCall {
    Found found;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t coord_type = 0;
};

std::optional<PointCall> read_point_call(BusContext& ctx, sd_bus_message* m, sd_bus_error* error,
                                         int* status) {
    auto found = lookup(ctx, m, error);
    if (!found) {
        *status = -ENOENT;
        return std::nullopt;
    }
    PointCall call{std::move(*found)};
    if (int r = sd_bus_message_read(m, "iiu", &call.x, &call.y, &call.coord_type); r < 0) {
        *status = r;
        return std::nullopt;
    }
    // Checked here, before either caller computes a rectangle, so that a bad type is answered with
    // an error and not with "not contained" or "nothing there".
    if (call.coord_type > kCoordParent) {
        *status = refuse_call(m, ctx, error, "unknown coordinate type");
        return std::nullopt;
    }
    return call;
}

int contains(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    int status = 0;
    const auto call = read_point_call(ctx, m, error, &status);
    if (!call)
        return status;
    const auto rect = rect_in(ctx, call->found.ref, call->coord_type);
    // A missing rectangle counts as not containing the point; the test of rect also guards the
    // dereference after it.
    return sd_bus_reply_method_return(m, "b", rect && inside(*rect, call->x, call->y) ? 1 : 0);
}

int accessible_at_point(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    int status = 0;
    const auto call = read_point_call(ctx, m, error, &status);
    if (!call)
        return status;
    // What is drawn at the point: of the objects on the screen below the
    // one called whose place holds it, the one in the front-most window (an open pull-down's
    // item before the client it covers), then the deepest, then the last
    // made (drawn over its elder siblings).
    std::optional<ObjectRef> hit;
    // Pairs compare by their first member, then by the second. An object of z_rank 0 at depth 1
    // ranks (0, 1) and beats one of z_rank 2 at depth 5, which ranks (-2, 5): depth decides only
    // within the same z_rank.
    std::pair<int, int> best{0, 0};  // (-z_rank, depth): larger wins
    for (const auto& [ref, depth] : ctx.tree.below(call->found.ref)) {
        const auto rect = rect_in(ctx, ref, call->coord_type);
        if (!rect || !inside(*rect, call->x, call->y))
            continue;
        const auto info = ctx.tree.info(ref);
        // An object can have a rectangle around the point and still not be showing, such as an
        // item of a closed menu; it must not hide what is really there.
        if (!info || !(info->states & state_bit(atspi_state::Showing)))
            continue;
        const std::pair<int, int> rank{-ctx.tree.z_rank(ref), depth};
        // With >= an equal rank replaces the earlier hit, so the later of two overlapping siblings
        // wins; this depends on below() listing them in the order they were made. The test of hit
        // lets the first candidate in even when its rank is below the initial (0, 0).
        if (!hit || rank >= best) {
            hit = ref;
            best = rank;
        }
    }
    return reply_with(m, [&](sd_bus_message* r) {
        // Finding nothing is a valid answer, sent as the null reference and not as an error.
        return hit ? append_reference(r, ctx, *hit) : append_null_reference(r, ctx);
    });
}

int get_layer(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    constexpr std::uint32_t kLayerWidget = 3, kLayerPopup = 5, kLayerWindow = 7;
    std::uint32_t layer = kLayerWidget;
    // Parts (part 0 and up) and child windows stay in the widget layer. Only a top-level window
    // itself is raised, to the popup layer if its role is Menu and to the window layer otherwise.
    if (found->ref.part < 0 && ctx.tree.is_top_level(found->ref.hwnd))
        layer = found->info.node.role == AccessibleRole::Menu ? kLayerPopup : kLayerWindow;
    return sd_bus_reply_method_return(m, "u", layer);
}

int get_mdi_z_order(sd_bus_message* m, void*, sd_bus_error*) {
    // -1 is AT-SPI's answer for an object outside the MDI layer, and get_layer() never reports
    // that layer.
    return sd_bus_reply_method_return(m, "n", static_cast<std::int16_t>(-1));
}

int grab_focus(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    // The object is still looked up, so a call on a missing one gets an error instead of a plain
    // false.
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    // Focus moves only by the user's own input; a reader can click instead.
    return sd_bus_reply_method_return(m, "b", 0);
}

int get_alpha(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "d", 1.0);
}

// Moving and sizing from outside, and scrolling, are not offered.
int refuse_geometry(sd_bus_message* m, void*, sd_bus_error*) {
    // The arguments are left unread, which lets one handler serve five methods with different
    // inputs; the client gets false, not an error.
    return sd_bus_reply_method_return(m, "b", 0);
}

// sd-bus checks a call's signature against the input string given here before it runs the handler,
// so the types a handler reads and replies with must change together with its entry.
const sd_bus_vtable kComponentVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", contains, 0),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", accessible_at_point, 0),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", get_extents, 0),
    SD_BUS_METHOD("GetPosition", "u", "ii", get_position, 0),
    SD_BUS_METHOD("GetSize", "", "ii", get_size, 0),
    SD_BUS_METHOD("GetLayer", "", "u", get_layer, 0),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", get_mdi_z_order, 0),
    SD_BUS_METHOD("GrabFocus", "", "b", grab_focus, 0),
    SD_BUS_METHOD("GetAlpha", "", "d", get_alpha, 0),
    SD_BUS_METHOD("SetExtents", "iiiiu", "b", refuse_geometry, 0),
    SD_BUS_METHOD("SetPosition", "iiu", "b", refuse_geometry, 0),
    SD_BUS_METHOD("SetSize", "ii", "b", refuse_geometry, 0),
    SD_BUS_METHOD("ScrollTo", "u", "b", refuse_geometry, 0),
    SD_BUS_METHOD("ScrollToPoint", "uii", "b", refuse_geometry, 0),
    SD_BUS_VTABLE_END,
};

// ---- Action ----

int get_n_actions(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* ud,
                  sd_bus_error* error) {
    // A property getter appends its value to the reply sd-bus has already opened and does not send
    // a reply itself.
    const auto found = lookup(context(ud), path, error);
    if (!found)
        return -ENOENT;
    return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(found->info.node.actions.size()));
}

// The action a call names by index, or nullopt after refusing the call.
std::optional<std::pair<Found, std::int32_t>> action_call(sd_bus_message* m, BusContext& ctx,
                                                          sd_bus_error* error, int* result) {
    auto call = index_call(ctx, m, error, result);
    if (!call)
        return std::nullopt;
    // With two actions, 0 and 1 pass while -1 and 2 are refused. The handlers below index the
    // actions vector without a check of their own and rely on this one.
    if (call->index < 0 || call->index >= static_cast<std::int32_t>(call->found.info.node.actions.size())) {
        *result = refuse_call(m, ctx, error, "no action at that index");
        return std::nullopt;
    }
    return std::make_pair(std::move(call->found), call->index);
}

int action_name(sd_bus_message* m, void* ud, sd_bus_error* error) {
    int result = 0;
    const auto a = action_call(m, context(ud), error, &result);
    if (!a)
        return result;
    return sd_bus_reply_method_return(m, "s", a->first.info.node.actions[a->second].c_str());
}

int action_description(sd_bus_message* m, void* ud, sd_bus_error* error) {
    int result = 0;
    const auto a = action_call(m, context(ud), error, &result);
    if (!a)
        return result;
    // Actions carry no description, but the index has been checked by now, so a bad one is still
    // refused.
    return sd_bus_reply_method_return(m, "s", "");
}

int action_key_binding(sd_bus_message* m, void* ud, sd_bus_error* error) {
    int result = 0;
    const auto a = action_call(m, context(ud), error, &result);
    if (!a)
        return result;
    // The key binding belongs to the object and not to one action, so each valid index gives the
    // same text.
    return sd_bus_reply_method_return(m, "s", a->first.info.node.key_binding.c_str());
}

int get_actions(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto found = lookup(context(ud), m, error);
    if (!found)
        return -ENOENT;
    return reply_with(m, [&](sd_bus_message* r) {
        int e = sd_bus_message_open_container(r, 'a', "(sss)");
        for (const std::string& name : found->info.node.actions) {
            // Name, description and key binding, in that order; the empty description agrees with
            // what GetDescription answers.
            if (e >= 0)
                e = sd_bus_message_append(r, "(sss)", name.c_str(), "", found->info.node.key_binding.c_str());
        }
        return e < 0 ? e : sd_bus_message_close_container(r);
    });
}

int do_action(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    int result = 0;
    const auto a = action_call(m, ctx, error, &result);
    if (!a)
        return result;
    // It runs from the message loop once this call has its answer, as a click would.
    const bool accepted = ctx.wm.request_action(a->first.ref.hwnd, a->first.ref.part, a->second);
    return sd_bus_reply_method_return(m, "b", accepted ? 1 : 0);
}

// GetName and GetLocalizedName share a handler, so a client gets the same text from both.
const sd_bus_vtable kActionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", get_n_actions, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", action_description, 0),
    SD_BUS_METHOD("GetName", "i", "s", action_name, 0),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", action_name, 0),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", action_key_binding, 0),
    SD_BUS_METHOD("GetActions", "", "a(sss)", get_actions, 0),
    SD_BUS_METHOD("DoAction", "i", "b", do_action, 0),
    SD_BUS_VTABLE_END,
};

bool any_object(const ObjectInfo&) {
    return true;
}

// Decides for which objects the Action interface is offered; one without actions does not have it,
// while Component is offered through any_object().
bool has_actions(const ObjectInfo& info) {
    return !info.node.actions.empty();
}

}  // namespace

int add_component_and_action(BusContext& ctx) {
    // A fallback vtable answers for the paths below the prefix, and the find function decides for
    // each path whether the object has the interface. Windows can thus come and go without being
    // registered one by one. Action is added only if Component was, and the first failure is
    // returned.
    int r = sd_bus_add_fallback_vtable(ctx.bus, nullptr, kAccessiblePrefix, kComponentInterface,
                                       kComponentVtable, find_object_offering<any_object>, &ctx);
    if (r >= 0)
        r = sd_bus_add_fallback_vtable(ctx.bus, nullptr, kAccessiblePrefix, kActionInterface, kActionVtable,
                                       find_object_offering<has_actions>, &ctx);
    return r;
}

}  // namespace vwm::a11y
