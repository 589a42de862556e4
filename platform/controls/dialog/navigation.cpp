/*
 * Answers the keyboard's questions about a dialog by walking its child list afresh on each call,
 * so no cached order can go stale. dialog_controls drops the frame's own children by their ids;
 * the other searches start from its result and add their own conditions, the first match in child
 * order winning. An unknown dialog handle gives an empty list, which the searches for a single
 * control turn into 0.
 */
#include "controls/dialog/navigation.h"

#include <algorithm>

#include "controls/button/push_button.h"
#include "gfx/mnemonic_text.h"

namespace vwm::controls {
namespace {

// The frame's own controls carry ids from 0x8000 up (FID_*).
constexpr USHORT kFirstFrameControlId = 0x8000;

// Folds ASCII letters only; a byte from 0x80 up must match exactly, so an accented letter answers
// in its own case alone.
std::uint8_t fold_case(std::uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// Visible itself and enabled: whether the dialog is already on the screen
// does not matter (the first tab stop is picked before it is shown).
bool takes_input(const WindowManager& wm, const Window& w) {
    return w.visible() && wm.tree().accepts_input(w.handle);
}

}  // namespace

std::vector<HWND> dialog_controls(const WindowManager& wm, HWND dialog) {
    std::vector<HWND> out;
    const Window* d = wm.find(dialog);
    if (!d)
        return out;
    for (HWND c : d->children) {
        const Window* w = wm.find(c);
        if (w && w->id < kFirstFrameControlId)
            out.push_back(c);
    }
    return out;
}

std::vector<HWND> tab_stops(const WindowManager& wm, HWND dialog) {
    std::vector<HWND> out;
    for (HWND c : dialog_controls(wm, dialog)) {
        const Window* w = wm.find(c);
        if (w && (w->style & WS_TABSTOP) && takes_input(wm, *w))
            out.push_back(c);
    }
    return out;
}

HWND next_tab_stop(const WindowManager& wm, HWND dialog, HWND from, bool backward) {
    const std::vector<HWND> stops = tab_stops(wm, dialog);
    if (stops.empty())
        return 0;
    const auto it = std::find(stops.begin(), stops.end(), from);
    if (it == stops.end())
        return backward ? stops.back() : stops.front();
    const auto index = static_cast<std::size_t>(it - stops.begin());
    const std::size_t n = stops.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 3 stops,
    // going back from index 0 gives (0 + 3 - 1) % 3 = 2, the last one.
    return stops[backward ? (index + n - 1) % n : (index + 1) % n];
}

HWND default_push_button(const WindowManager& wm, HWND dialog) {
    for (HWND c : dialog_controls(wm, dialog)) {
        const Window* w = wm.find(c);
        if (w && is_default_button(*w) && takes_input(wm, *w))
            return c;
    }
    return 0;
}

HWND control_for_mnemonic(const WindowManager& wm, HWND dialog, std::uint8_t letter) {
    if (letter == 0)
        return 0;
    for (HWND c : dialog_controls(wm, dialog)) {
        // Disabled controls and those without WS_TABSTOP can match too, so that a static text can
        // stand for the control after it; the caller decides what the match leads to.
        const Window* w = wm.find(c);
        if (!w || !w->visible())
            continue;
        // An icon's text is a resource reference, not words.
        if (!w->text.empty() && static_cast<std::uint8_t>(w->text[0]) == 0xFF)
            continue;
        const gfx::MnemonicText text = gfx::parse_mnemonic(w->text, true);
        // The marked position may lie at the end of the visible text, so it is checked before the
        // character is read.
        if (!text.underlined || *text.underlined >= text.visible.size())
            continue;
        if (fold_case(static_cast<std::uint8_t>(text.visible[*text.underlined])) == fold_case(letter))
            return c;
    }
    return 0;
}

}  // namespace vwm::controls
