// org.a11y.atspi.Selection on menu bars and menus: which of their items is
// selected (highlighted), as GTK's menu shells tell it. A reader moves the
// highlight as a person does, with the keys; changing it from outside is
// refused.
#include "accessibility/object_lookup.h"

namespace vwm::a11y {
namespace {

// The object's children that are selected now, in order.
std::vector<ObjectRef> selected_children(BusContext& ctx, ObjectRef ref) {
    std::vector<ObjectRef> out;
    // Asks the tree afresh on each call, so the result follows the highlight without any state
    // kept here. A child whose info is no longer there is left out.
    for (ObjectRef kid : ctx.tree.children(ref)) {
        const auto info = ctx.tree.info(kid);
        if (info && (info->states & state_bit(atspi_state::Selected)))
            out.push_back(kid);
    }
    return out;
}

int get_n_selected(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* ud,
                   sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, path, error);
    if (!found)
        return -ENOENT;
    // Counts the same list that get_selected_child indexes, so valid indexes there run from 0 to
    // this number less one.
    return sd_bus_message_append(reply, "i",
                                 static_cast<std::int32_t>(selected_children(ctx, found->ref).size()));
}

int get_selected_child(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    int status = 0;
    const auto call = index_call(ctx, m, error, &status);
    if (!call)
        return status;
    // The index counts selected children only. With five items and just the fourth selected, index
    // 0 gives that fourth item and index 1 gives the null reference, as a normal reply and not an
    // error.
    const std::optional<ObjectRef> child = at_index(selected_children(ctx, call->found.ref), call->index);
    return reply_with(m, [&](sd_bus_message* r) {
        return child ? append_reference(r, ctx, *child) : append_null_reference(r, ctx);
    });
}

int is_child_selected(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    int status = 0;
    const auto call = index_call(ctx, m, error, &status);
    if (!call)
        return status;
    // Here the index counts all children, unlike in get_selected_child. An index outside the list,
    // or a child without info, is answered with false.
    const std::optional<ObjectRef> kid = at_index(ctx.tree.children(call->found.ref), call->index);
    const auto info = kid ? ctx.tree.info(*kid) : std::nullopt;
    const bool selected = info && (info->states & state_bit(atspi_state::Selected));
    return sd_bus_reply_method_return(m, "b", selected ? 1 : 0);
}

int refuse_selection_change(sd_bus_message* m, void* ud, sd_bus_error* error) {
    // The lookup comes first so that a call on an object that is gone fails with an error, while
    // one on a live object gets a plain false.
    if (!lookup(context(ud), m, error))
        return -ENOENT;
    return sd_bus_reply_method_return(m, "b", 0);
}

const sd_bus_vtable kSelectionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NSelectedChildren", "i", get_n_selected, 0, 0),
    SD_BUS_METHOD("GetSelectedChild", "i", "(so)", get_selected_child, 0),
    SD_BUS_METHOD("SelectChild", "i", "b", refuse_selection_change, 0),
    SD_BUS_METHOD("DeselectSelectedChild", "i", "b", refuse_selection_change, 0),
    SD_BUS_METHOD("IsChildSelected", "i", "b", is_child_selected, 0),
    SD_BUS_METHOD("SelectAll", "", "b", refuse_selection_change, 0),
    SD_BUS_METHOD("ClearSelection", "", "b", refuse_selection_change, 0),
    SD_BUS_METHOD("DeselectChild", "i", "b", refuse_selection_change, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

bool has_selection(const ObjectInfo& info) {
    return info.node.role == AccessibleRole::MenuBar || info.node.role == AccessibleRole::Menu;
}

int add_selection(BusContext& ctx) {
    // A fallback vtable covers the paths below the prefix, and the finder narrows them to the menu
    // bars and menus, so the interface does not show on other objects.
    return sd_bus_add_fallback_vtable(ctx.bus, nullptr, kAccessiblePrefix, kSelectionInterface,
                                      kSelectionVtable, find_object_offering<has_selection>, &ctx);
}

}  // namespace vwm::a11y
