// org.a11y.atspi.Cache at /org/a11y/atspi/cache: every object at once, for
// a reader that fills its cache in one call instead of one per property.
#include "accessibility/cache_object.h"

#include "accessibility/object_lookup.h"

namespace vwm::a11y {

// Each step runs only while e is not negative, so the first failure is what the caller gets back
// and nothing is appended after it. The steps follow the order of the signature; one moved or left
// out no longer fits the open struct. For an object that is gone the result is 0 with the message
// untouched, which lets get_items() pass over it.
int append_cache_item(sd_bus_message* m, BusContext& ctx, ObjectRef ref) {
    const std::optional<ObjectInfo> info = ctx.tree.info(ref);
    if (!info)
        return 0;
    int e = sd_bus_message_open_container(m, 'r', "(so)(so)(so)iiassusau");
    if (e >= 0)
        e = append_reference(m, ctx, ref);
    // A default ObjectRef is the application itself, the same value ChangeTracker::destroyed()
    // uses as the parent of a top-level window.
    if (e >= 0)
        e = append_reference(m, ctx, ObjectRef{});
    if (e >= 0)
        e = append_reference(m, ctx, ctx.tree.parent(ref));
    if (e >= 0)
        e = sd_bus_message_append(m, "ii", static_cast<std::int32_t>(ctx.tree.index_in_parent(ref)),
                                  static_cast<std::int32_t>(ctx.tree.children(ref).size()));
    if (e >= 0)
        e = sd_bus_message_open_container(m, 'a', "s");
    for (const std::string& name : object_interfaces(ctx, ref, *info)) {
        if (e >= 0)
            e = sd_bus_message_append(m, "s", name.c_str());
    }
    if (e >= 0)
        e = sd_bus_message_close_container(m);
    if (e >= 0)
        e = sd_bus_message_append(m, "sus", info->node.name.c_str(), atspi_role(info->node.role),
                                  ctx.tree.description_text(ref).c_str());
    // The array's count, 2, goes before its words, the low one first: Visible (30) is bit 30 of
    // the first word, IsDefault (39) is bit 7 of the second.
    if (e >= 0)
        e = sd_bus_message_append(m, "au", 2, static_cast<std::uint32_t>(info->states & 0xFFFFFFFFu),
                                  static_cast<std::uint32_t>(info->states >> 32));
    if (e >= 0)
        e = sd_bus_message_close_container(m);
    return e;
}

namespace {

int get_items(sd_bus_message* m, void* ud, sd_bus_error*) {
    auto& ctx = context(ud);
    return reply_with(m, [&](sd_bus_message* r) {
        int e = sd_bus_message_open_container(r, 'a', "((so)(so)(so)iiassusau)");
        for (ObjectRef ref : ctx.tree.all()) {
            if (e >= 0)
                e = append_cache_item(r, ctx, ref);
        }
        return e < 0 ? e : sd_bus_message_close_container(r);
    });
}

const sd_bus_vtable kCacheVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", get_items, 0),
    SD_BUS_SIGNAL("AddAccessible", "((so)(so)(so)iiassusau)", 0),
    SD_BUS_SIGNAL("RemoveAccessible", "(so)", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// ctx goes to sd-bus as a bare pointer and comes back to get_items() as ud, so it must outlive the
// registration.
int add_cache_object(BusContext& ctx) {
    return sd_bus_add_object_vtable(ctx.bus, nullptr, kCachePath, kCacheInterface, kCacheVtable, &ctx);
}

}  // namespace vwm::a11y
