// Machine-readable dumps of the screen's windows, and screenshots.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/cp437.h"
#include "core/window_manager.h"
#include "gfx/png_writer.h"

namespace vwm {
namespace {

// Recurses depth-first, so a window's whole subtree nests inside its entry. The ordered JSON type
// writes fields in the order they are assigned, so the order of the statements here is the order
// in the output.
nlohmann::ordered_json dump_window(const WindowManager& wm, const Window& w) {
    nlohmann::ordered_json entry;
    const Rect r = wm.tree().screen_rect(w.handle);
    entry["hwnd"] = w.handle;
    entry["class"] = w.cls ? w.cls->name : "";
    entry["id"] = w.id;
    // Window text is held in code page 437. The JSON library throws when it serialises a string
    // that is not valid UTF-8, so the text is converted first.
    entry["text"] = cp437_to_utf8(w.text);
    entry["rect"] = {{"x", r.x}, {"y", r.y}, {"cx", r.cx}, {"cy", r.cy}};
    entry["style"] = w.style;
    entry["visible"] = w.visible();
    entry["enabled"] = !w.disabled();
    entry["owner"] = w.owner;
    if (w.extra)
        w.extra->dump(entry);
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (HWND c : w.children) {
        if (const Window* child = wm.find(c))
            children.push_back(dump_window(wm, *child));
    }
    entry["children"] = std::move(children);
    return entry;
}

}  // namespace

nlohmann::ordered_json WindowManager::dump() const {
    nlohmann::ordered_json out;
    out["screen"] = {{"cx", screen_.cx}, {"cy", screen_.cy}};
    out["active"] = activation_.active();
    out["focus"] = activation_.focus();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (HWND h : window_list_) {
        // A handle that no longer names a window is left out rather than listed empty.
        if (const Window* w = find(h))
            list.push_back({{"hwnd", h}, {"title", cp437_to_utf8(w->text)}});
    }
    out["window_list"] = std::move(list);
    out["resources"] = resource_cache_.dump();
    if (const Window* desktop = find(HWND_DESKTOP))
        out["desktop"] = dump_window(*this, *desktop);
    return out;
}

bool WindowManager::write_dump(const std::string& path, std::string* error) const {
    // The text is complete before the file is opened, since opening with "wb" empties an existing
    // file: an exception while building it leaves the old dump as it was.
    const std::string text = dump().dump(2) + '\n';
    const auto fail = [&](int error_number) {
        if (error)
            *error = std::string("cannot write the dump: ") + std::strerror(error_number);
        return false;
    };
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return fail(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Kept at once because fclose may overwrite errno; it is reported only when the write itself
    // came up short.
    const int write_error = errno;
    // A full disk often shows only when the buffered bytes go out at close.
    if (std::fclose(file) != 0 || !written)
        return fail(written ? errno : write_error);
    return true;
}

bool WindowManager::write_screenshot(const std::string& path, std::string* error) {
    return gfx::write_png(framebuffer(), path, error);
}

}  // namespace vwm
