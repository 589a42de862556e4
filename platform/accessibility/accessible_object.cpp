// org.a11y.atspi.Accessible on every object and org.a11y.atspi.Application
// on the root: what a screen reader walks the tree with.
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "accessibility/bus_context.h"
#include "accessibility/object_lookup.h"

namespace vwm::a11y {

// A reference on the bus is a pair, the owner's unique bus name and the object's path. The message
// copies both strings, so the temporary path may die with the statement. A negative result is an
// errno that callers pass on.
int append_reference(sd_bus_message* m, const BusContext& ctx, ObjectRef ref) {
    return sd_bus_message_append(m, "(so)", ctx.unique_name.c_str(), object_path(ref).c_str());
}

// Says "no object" where the signature still demands a pair: our own name with the null path.
int append_null_reference(sd_bus_message* m, const BusContext& ctx) {
    return sd_bus_message_append(m, "(so)", ctx.unique_name.c_str(), kNullPath);
}

// The root has exactly Accessible and Application. Other objects have Accessible and Component,
// then whatever their info supports: a node with actions but no text or selection lists
// Accessible, Component and Action.
std::vector<std::string> object_interfaces(const BusContext& ctx, ObjectRef ref, const ObjectInfo& info) {
    (void)ctx;
    std::vector<std::string> out{kAccessibleInterface};
    if (ref.is_root()) {
        out.emplace_back(kApplicationInterface);
        return out;
    }
    out.emplace_back(kComponentInterface);
    if (!info.node.actions.empty())
        out.emplace_back(kActionInterface);
    if (info.node.is_text)
        out.emplace_back(kTextInterface);
    if (has_selection(info))
        out.emplace_back(kSelectionInterface);
    return out;
}

// Reports the refusal and fills the error for the client. The result is negative, so a handler can
// return it directly. m may be null, and then the report just lacks the member's name: with it,
// the text starts "refused a client's call GetChildAtIndex: ".
int refuse_call(sd_bus_message* m, BusContext& ctx, sd_bus_error* error, const char* why) {
    const char* member = m ? sd_bus_message_get_member(m) : nullptr;
    ctx.faults.report(Fault::MalformedCall, std::string("refused a client's call") +
                                                (member ? std::string(" ") + member : std::string()) + ": " +
                                                why + " (later refusals are not reported)");
    return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, why);
}

namespace {

// ---- properties ----

int get_name(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* ud,
             sd_bus_error* error) {
    // The getters and methods that concern one object start like this: the path is looked up anew
    // on each call, because the object may have gone since the client learnt of it. The negative
    // result makes sd-bus answer with an error.
    auto& ctx = context(ud);
    const auto found = lookup(ctx, path, error);
    if (!found)
        return -ENOENT;
    return sd_bus_message_append(reply, "s", found->info.node.name.c_str());
}

int get_description(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* ud,
                    sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, path, error);
    if (!found)
        return -ENOENT;
    // The text comes from the tree by reference, not from the info that the lookup returned.
    return sd_bus_message_append(reply, "s", ctx.tree.description_text(found->ref).c_str());
}

int get_empty_string(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                     sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "");
}

// AtspiLocaleType, and the variable of each category.
constexpr const char* kLocaleVariables[] = {"LC_MESSAGES", "LC_COLLATE", "LC_CTYPE",
                                            "LC_MONETARY", "LC_NUMERIC", "LC_TIME"};

// The locale a category has in our environment, as POSIX picks it (LC_ALL,
// then the category's own variable, then LANG), without its codeset and
// modifier ("de_DE" for "de_DE.UTF-8@euro"); "C" when none is set or the
// value is no locale name.
std::string environment_locale(std::uint32_t category) {
    // A category beyond the table gets an empty name, which the loop skips: 1 tries LC_ALL,
    // LC_COLLATE, LANG, while 9 tries only LC_ALL and LANG.
    const char* names[] = {"LC_ALL", category < std::size(kLocaleVariables) ? kLocaleVariables[category] : "",
                           "LANG"};
    for (const char* name : names) {
        // A variable set to the empty string counts as unset.
        const char* value = *name ? std::getenv(name) : nullptr;
        if (!value || !*value)
            continue;
        const std::string_view v(value);
        // With neither mark present, find_first_of gives npos and the whole value is kept.
        const std::string_view locale = v.substr(0, v.find_first_of(".@"));
        // The value goes out to clients, so only short names of letters, digits and underscores
        // pass: "C.UTF-8" gives "C", while "en-US" fails on its hyphen and ".UTF-8" on being
        // empty.
        const bool plain = !locale.empty() && locale.size() <= 32 &&
                           locale.find_first_not_of(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123"
                               "456789") == std::string_view::npos;
        // The first variable that is set decides, even when its value is no locale name: a bad
        // LC_ALL gives "C" without a look at LANG.
        return plain ? std::string(locale) : "C";
    }
    return "C";
}

int get_locale(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // Index 0 is LC_MESSAGES, the language of the texts.
    return sd_bus_message_append(reply, "s", environment_locale(0).c_str());
}

// The root's parent lies outside our tree: it is the desktop object, whose bus name and path the
// context holds. For other objects the tree knows the parent, and it is under our own name.
int append_parent(sd_bus_message* m, const BusContext& ctx, ObjectRef ref) {
    if (ref.is_root())
        return sd_bus_message_append(m, "(so)", ctx.desktop_name.c_str(), ctx.desktop_path.c_str());
    return append_reference(m, ctx, ctx.tree.parent(ref));
}

int get_parent(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* ud,
               sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, path, error);
    if (!found)
        return -ENOENT;
    return append_parent(reply, ctx, found->ref);
}

int get_child_count(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* ud,
                    sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, path, error);
    if (!found)
        return -ENOENT;
    // Counts the same list that GetChildAtIndex indexes and GetChildren sends, so the three agree
    // as long as the tree does not change between calls.
    return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(ctx.tree.children(found->ref).size()));
}

int get_accessible_id(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void*,
                      sd_bus_error*) {
    // The last element of the path: stable for the object's life, never reused.
    const std::string_view p(path);
    // A path ending in "/12" gives "12". The copy is needed for its terminating NUL, which c_str
    // relies on.
    const std::string id(p.substr(p.rfind('/') + 1));
    return sd_bus_message_append(reply, "s", id.c_str());
}

// ---- methods ----

int get_child_at_index(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    int status = 0;
    // Looks up the object and reads the index in one go; when that fails, status already holds
    // what the handler must return.
    const auto call = index_call(ctx, m, error, &status);
    if (!call)
        return status;
    // An index without a child gives an empty result, which is refused as a bad argument and not
    // answered with a null reference.
    const std::optional<ObjectRef> kid = at_index(ctx.tree.children(call->found.ref), call->index);
    if (!kid)
        return refuse_call(m, ctx, error, "no child at that index");
    // The callback only appends the body and returns the status of doing so; reply_with takes it
    // from there.
    return reply_with(m, [&](sd_bus_message* r) { return append_reference(r, ctx, *kid); });
}

int get_children(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    return reply_with(m, [&](sd_bus_message* r) {
        // e carries the first failure: later appends are skipped once it is negative, and the
        // container is closed only if they all worked. The other replies built in a loop work the
        // same way.
        int e = sd_bus_message_open_container(r, 'a', "(so)");
        for (ObjectRef kid : ctx.tree.children(found->ref)) {
            if (e >= 0)
                e = append_reference(r, ctx, kid);
        }
        return e < 0 ? e : sd_bus_message_close_container(r);
    });
}

int get_index_in_parent(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    return sd_bus_reply_method_return(m, "i",
                                      static_cast<std::int32_t>(ctx.tree.index_in_parent(found->ref)));
}

// Each relation is a struct of its type and an array of targets, inside an outer array. For one
// relation with two targets: open the array, open the struct, append the type, open the inner
// array, append two references, then close three times.
int get_relation_set(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    return reply_with(m, [&](sd_bus_message* r) {
        int e = sd_bus_message_open_container(r, 'a', "(ua(so))");
        for (const auto& [type, targets] : ctx.tree.relations(found->ref)) {
            if (e >= 0)
                e = sd_bus_message_open_container(r, 'r', "ua(so)");
            if (e >= 0)
                e = sd_bus_message_append(r, "u", type);
            if (e >= 0)
                e = sd_bus_message_open_container(r, 'a', "(so)");
            for (ObjectRef target : targets) {
                if (e >= 0)
                    e = append_reference(r, ctx, target);
            }
            // Closes the array of targets; the next close ends the struct. The order must mirror
            // the opening.
            if (e >= 0)
                e = sd_bus_message_close_container(r);
            if (e >= 0)
                e = sd_bus_message_close_container(r);
        }
        return e < 0 ? e : sd_bus_message_close_container(r);
    });
}

// The root is the application whatever its node's role says. role_name_of makes the same
// exception, so that the number and the name match.
std::uint32_t role_of(const Found& f) {
    return f.ref.is_root() ? kRoleApplication : atspi_role(f.info.node.role);
}

std::string role_name_of(const Found& f) {
    return f.ref.is_root() ? "application" : std::string(atspi_role_name(f.info.node.role));
}

int get_role(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto found = lookup(context(ud), m, error);
    if (!found)
        return -ENOENT;
    return sd_bus_reply_method_return(m, "u", role_of(*found));
}

int get_role_name(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto found = lookup(context(ud), m, error);
    if (!found)
        return -ENOENT;
    return sd_bus_reply_method_return(m, "s", role_name_of(*found).c_str());
}

int get_state(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto found = lookup(context(ud), m, error);
    if (!found)
        return -ENOENT;
    const StateSet s = found->info.states;
    // The state set goes out as two 32-bit words, the low one first: state 33 is bit 1 of the
    // second word, which then holds 2. The 2 after the signature is the array's length, which
    // sd-bus reads before the elements.
    return sd_bus_reply_method_return(m, "au", 2, static_cast<std::uint32_t>(s & 0xFFFFFFFFu),
                                      static_cast<std::uint32_t>(s >> 32));
}

int get_attributes(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto found = lookup(context(ud), m, error);
    if (!found)
        return -ENOENT;
    // Only the key binding is offered as an attribute. Without one the reply is an empty array,
    // written as length 0 with no elements after it.
    if (found->info.node.key_binding.empty())
        return sd_bus_reply_method_return(m, "a{ss}", 0);
    return sd_bus_reply_method_return(m, "a{ss}", 1, "keyshortcuts", found->info.node.key_binding.c_str());
}

// Needs no lookup, since the answer does not depend on the path: it is the reference of a default
// ObjectRef.
int get_application(sd_bus_message* m, void* ud, sd_bus_error*) {
    auto& ctx = context(ud);
    return reply_with(m, [&](sd_bus_message* r) { return append_reference(r, ctx, ObjectRef{}); });
}

int get_interfaces(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto found = lookup(ctx, m, error);
    if (!found)
        return -ENOENT;
    return reply_with(m, [&](sd_bus_message* r) {
        int e = sd_bus_message_open_container(r, 'a', "s");
        // Built from the same lookup's info, so the list reflects the object as it is at this
        // call.
        for (const std::string& name : object_interfaces(ctx, found->ref, found->info)) {
            if (e >= 0)
                e = sd_bus_message_append(r, "s", name.c_str());
        }
        return e < 0 ? e : sd_bus_message_close_container(r);
    });
}

// The signatures here must match what the handlers append or read, since sd-bus checks messages
// against them at run time. The offsets are 0, so each handler gets as user data the very pointer
// that find_any stored. GetLocalizedRoleName shares its handler with GetRoleName: role names are
// not translated.
const sd_bus_vtable kAccessibleVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", get_name, 0, 0),
    SD_BUS_PROPERTY("Description", "s", get_description, 0, 0),
    SD_BUS_PROPERTY("HelpText", "s", get_empty_string, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", get_parent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", get_child_count, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", get_locale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", get_accessible_id, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", get_child_at_index, 0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", get_children, 0),
    SD_BUS_METHOD("GetIndexInParent", "", "i", get_index_in_parent, 0),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", get_relation_set, 0),
    SD_BUS_METHOD("GetRole", "", "u", get_role, 0),
    SD_BUS_METHOD("GetRoleName", "", "s", get_role_name, 0),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", get_role_name, 0),
    SD_BUS_METHOD("GetState", "", "au", get_state, 0),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", get_attributes, 0),
    SD_BUS_METHOD("GetApplication", "", "(so)", get_application, 0),
    SD_BUS_METHOD("GetInterfaces", "", "as", get_interfaces, 0),
    SD_BUS_VTABLE_END,
};

// ---- the application, on the root ----

int get_toolkit(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "vwm");
}

int get_version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "1.0");
}

int get_atspi_version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                      sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "2.1");
}

int get_id(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* ud, sd_bus_error*) {
    return sd_bus_message_append(reply, "i", context(ud).application_id);
}

// The id is the one value here that a client may write; it is kept in the context, where get_id
// reads it back. A failed read returns its negative errno.
int set_id(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* ud, sd_bus_error*) {
    return sd_bus_message_read(value, "i", &context(ud).application_id);
}

int get_app_locale(sd_bus_message* m, void*, sd_bus_error*) {
    std::uint32_t category = 0;
    // A failed read goes back to sd-bus as it is. An unknown category needs no check here, because
    // environment_locale copes with it.
    if (int r = sd_bus_message_read(m, "u", &category); r < 0)
        return r;
    return sd_bus_reply_method_return(m, "s", environment_locale(category).c_str());
}

const sd_bus_vtable kApplicationVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", get_toolkit, 0, 0),
    SD_BUS_PROPERTY("Version", "s", get_version, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", get_atspi_version, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", get_id, set_id, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", get_app_locale, 0),
    SD_BUS_VTABLE_END,
};

// Tells sd-bus whether a path exists: 0 for no such object, 1 with the user data for the handlers.
// A path that parses but whose object the tree no longer knows gets 0. Every object shares the
// context as user data, which is why the handlers work out the object from the path again.
int find_any(sd_bus*, const char* path, const char*, void* ud, void** found, sd_bus_error*) {
    const auto ref = parse_object_path(path);
    if (!ref || !context(ud).tree.info(*ref))
        return 0;
    *found = ud;
    return 1;
}

// Lets the Application interface appear on the root path alone, though it is registered for the
// same prefix as Accessible.
int find_root(sd_bus*, const char* path, const char*, void* ud, void** found, sd_bus_error*) {
    if (std::strcmp(path, kRootPath) != 0)
        return 0;
    *found = ud;
    return 1;
}

}  // namespace

// A fallback table serves the paths below its prefix, so objects come and go without being
// registered one by one. With no slot asked for, the registrations last as long as the bus, and
// ctx must stay at its address for that time. The first failure skips the remaining steps and is
// returned; the tables added before it stay.
int add_accessible_objects(BusContext& ctx) {
    int r = sd_bus_add_fallback_vtable(ctx.bus, nullptr, kAccessiblePrefix, kAccessibleInterface,
                                       kAccessibleVtable, find_any, &ctx);
    if (r >= 0)
        r = sd_bus_add_fallback_vtable(ctx.bus, nullptr, kAccessiblePrefix, kApplicationInterface,
                                       kApplicationVtable, find_root, &ctx);
    if (r >= 0)
        r = add_component_and_action(ctx);
    if (r >= 0)
        r = add_text(ctx);
    if (r >= 0)
        r = add_selection(ctx);
    return r;
}

}  // namespace vwm::a11y
