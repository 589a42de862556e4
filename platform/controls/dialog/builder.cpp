/*
 * Turns a parsed dialog template into windows. why_unbuildable() checks the whole template before
 * anything is created; build_dialog() then makes the frame from the first item and the controls
 * from the rest, in template order. The list of built windows keeps the template's indexes, which
 * is how an item's parent number finds its window. If a control cannot be made, the frame is
 * destroyed and the caller gets nothing.
 */
#include "controls/dialog/builder.h"

#include "controls/class_names.h"
#include "controls/dialog/extra.h"
#include "controls/dialog/placement.h"
#include "controls/frame/title_bar.h"
#include "controls/frame/window.h"
#include "resources/dump_literals.h"

namespace vwm::controls {
namespace {

// The registered class an item names, by number or by name; empty if none.
std::string_view item_class(WindowManager& wm, const res::DialogItem& item) {
    const WindowClass* cls = item.has_class_name()
                                 ? wm.classes().find(item.class_name)
                                 : wm.classes().find(class_name_for_number(item.class_number));
    // The view points into the registered class, not into the item, so it lasts only as long as
    // that registration.
    return cls ? std::string_view(cls->name) : std::string_view();
}

// The frame must be given by number; an item that spells out a class name does not count, whatever
// the name.
bool is_frame_item(const res::DialogItem& item) {
    return !item.has_class_name() && item.class_number == res::WC_FRAME;
}

// A frame's creation flags are the first four bytes of its control data.
ULONG frame_flags_of(const res::DialogItem& item) {
    if (item.ctl_data.size() < 4)
        return 0;
    ULONG flags = 0;
    // The lowest byte is stored first, so the bytes are taken from last to first: 01 08 00 00
    // gives 0x00000801.
    for (int i = 3; i >= 0; --i)
        flags = (flags << 8) | item.ctl_data[static_cast<std::size_t>(i)];
    return flags;
}

std::string item_name(std::size_t index) {
    return "dialog item " + std::to_string(index);
}

HWND create_frame(WindowManager& wm, const res::DialogItem& item, HWND parent, HWND owner,
                  PFNWP dialog_proc) {
    const ULONG frame_flags = frame_flags_of(item);
    // Passed in with the creation parameters, so the frame has its dialog state from the start and
    // dialog_extra() can find it.
    auto extra = std::make_unique<DialogExtra>();
    extra->frame_flags = frame_flags;
    extra->frame_style = item.style & 0xFFFF;
    extra->resource_id = item.id;
    extra->module = 0;
    CreateWindowParams params;
    params.parent = parent;
    params.owner = owner;
    params.class_name = kFrameClass;
    // Created hidden so that the dialog does not appear half built; run_dialog() shows it after
    // WM_INITDLG if the template asks for WS_VISIBLE.
    params.style = item.style & ~WS_VISIBLE;
    params.rect = dialog_frame_rect(wm, item, frame_flags, parent, owner);
    params.id = item.id;
    params.text = item.text;
    params.extra = std::move(extra);
    params.proc = dialog_proc;
    params.traced_proc = true;
    const HWND frame = wm.create_window(std::move(params));
    if (!frame)
        return 0;

    add_frame_controls(wm, frame, frame_flags, 0, item.id);
    // Makes a title bar only if the flags want one and the call above left none, so the frame
    // never gets two from here.
    if ((frame_flags & FCF_TITLEBAR) && !wm.tree().child_by_id(frame, FID_TITLEBAR))
        create_title_bar(wm, frame, item.text);
    // Creating the controls can run the dialog's own procedure, which may destroy the frame, so it
    // is looked up again here and before it is returned.
    if (wm.find(frame))
        layout_frame(wm, frame);
    return wm.find(frame) ? frame : 0;
}

}  // namespace

std::optional<std::string> why_unbuildable(WindowManager& wm, const res::DialogTemplate& dialog) {
    if (dialog.items.empty() || !is_frame_item(dialog.items.front()))
        return "dialog template's first item is not a frame";
    for (std::size_t i = 1; i < dialog.items.size(); ++i) {
        const res::DialogItem& item = dialog.items[i];
        // build_dialog() looks a parent up among the windows made so far, so it must have a lower
        // index: item 3 may name 0, 1 or 2, but not 3 or 5. The sign is tested first because the
        // cast would turn -1 into a huge number.
        if (item.parent < 0 || static_cast<std::size_t>(item.parent) >= i)
            return item_name(i) + " comes before its parent";
        if (!item_class(wm, item).empty())
            continue;
        if (item.has_class_name())
            return item_name(i) + " names class " + res::cp437_literal(item.class_name) +
                   ", which is not registered";
        return item_name(i) + " names class number " + std::to_string(item.class_number) +
               ", which no window class answers to";
    }
    return std::nullopt;
}

std::optional<BuiltDialog> build_dialog(WindowManager& wm, const res::DialogTemplate& dialog, HWND parent,
                                        HWND owner, PFNWP dialog_proc) {
    // The template is checked here too, because the code below takes the first item and indexes by
    // parent number without further tests.
    if (!dialog_proc || !wm.find(parent) || why_unbuildable(wm, dialog))
        return std::nullopt;
    BuiltDialog built;
    built.frame = create_frame(wm, dialog.items.front(), parent, owner, dialog_proc);
    if (!built.frame)
        return std::nullopt;
    built.items.push_back(built.frame);
    const auto fail = [&]() -> std::optional<BuiltDialog> {
        // Every control descends from the frame, so destroying it takes along those already made.
        wm.destroy_window(built.frame);
        return std::nullopt;
    };

    for (std::size_t i = 1; i < dialog.items.size(); ++i) {
        const res::DialogItem& item = dialog.items[i];
        CreateWindowParams params;
        params.parent = built.items[static_cast<std::size_t>(item.parent)];
        // The frame is the owner even when another control is the parent, so a nested button's
        // WM_COMMAND still reaches the dialog procedure.
        params.owner = built.frame;
        params.class_name = item_class(wm, item);
        params.style = item.style;
        params.rect = dialog_units_to_pixels(wm.font(), item);
        params.id = item.id;
        params.text = item.text;
        // Below the earlier controls: the first item ends up on top and the
        // children stay in template order, which is the order Tab follows.
        params.insert_behind = HWND_BOTTOM;
        const HWND control = wm.create_window(std::move(params));
        if (!control || !wm.find(built.frame))
            return fail();
        built.items.push_back(control);
    }
    return built;
}

}  // namespace vwm::controls
