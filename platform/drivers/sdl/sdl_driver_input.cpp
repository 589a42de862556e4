// The host window's input to the platform's: pointer positions through the
// letterbox (presses on the bars dropped), the window manager's button
// numbers, keys through the SDL key mapping with the Alt tap, the close
// request, and the window's own events (a new surface, exposure).
#include <SDL.h>

#include <algorithm>

#include "drivers/sdl/sdl_driver.h"
#include "drivers/sdl/sdl_keymap.h"
#include "vwm/wm.h"

namespace vwm {
namespace {

// SDL numbers buttons left, middle, right; the window manager left, right, middle.
std::optional<int> wm_button(std::uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 3;
        default:
            return std::nullopt;
    }
}

}  // namespace

void SdlDriver::handle(const SDL_Event& e, std::vector<InputEvent>& out, std::size_t first_new) {
    InputEvent ev;
    ev.time = e.common.timestamp;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            ev.kind = InputKind::MouseMove;
            ev.pos = box_.to_screen_clamped(Point{e.motion.x, e.motion.y});
            // Only the latest position of a burst of motion matters.
            if (out.size() > first_new && out.back().kind == InputKind::MouseMove) {
                out.back() = ev;
            } else {
                out.push_back(ev);
            }
            return;
        case SDL_MOUSEBUTTONDOWN: {
            alt_.other_input();
            const auto button = wm_button(e.button.button);
            const auto pos = box_.to_screen(Point{e.button.x, e.button.y});
            if (!button || !pos)
                return;
            ev.kind = InputKind::ButtonDown;
            ev.button = *button;
            ev.pos = *pos;
            ev.clicks = std::clamp<int>(e.button.clicks, 1, 2);
            out.push_back(ev);
            return;
        }
        case SDL_MOUSEBUTTONUP: {
            const auto button = wm_button(e.button.button);
            if (!button)
                return;
            ev.kind = InputKind::ButtonUp;
            ev.button = *button;
            ev.pos = box_.to_screen_clamped(Point{e.button.x, e.button.y});
            out.push_back(ev);
            return;
        }
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = e.key.keysym.sym;
            if (is_alt_key(sym)) {
                if (e.key.repeat == 0)
                    alt_.alt_down();
                return;
            }
            if (is_modifier_key(sym))
                return;
            alt_.other_input();
            if (auto key = translate_key(sym, e.key.keysym.mod)) {
                key->time = ev.time;
                out.push_back(*key);
            }
            return;
        }
        case SDL_KEYUP:
            if (is_alt_key(e.key.keysym.sym) && alt_.alt_up()) {
                ev.kind = InputKind::Key;
                ev.vk = VK_ALT;
                out.push_back(ev);
            }
            return;
        case SDL_QUIT:
            ev.kind = InputKind::HostClose;
            out.push_back(ev);
            return;
        case SDL_WINDOWEVENT: {
            // Window events queued before the last full redraw: what they
            // exposed has been drawn since.
            const bool drawn_since = stale_window_events_ > 0;
            if (drawn_since)
                --stale_window_events_;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    ev.kind = InputKind::HostClose;
                    out.push_back(ev);
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL has dropped the window surface: take the new one.
                    if (take_window_surface())
                        redraw_all();
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    if (!drawn_since)
                        redraw_all();
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    alt_.other_input();  // the Alt release may go to another window
                    return;
                default:
                    return;
            }
        }
        default:
            if (e.type == wake_event_) {
                ev.kind = InputKind::Wake;
                out.push_back(ev);
            }
            return;
    }
}

void SdlDriver::poll_events(std::vector<InputEvent>& out) {
    const std::size_t first_new = out.size();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, out, first_new);
}

void SdlDriver::wait_events(std::vector<InputEvent>& out) {
    const std::size_t first_new = out.size();
    // Events the window manager does not see (focus, expose) keep us waiting.
    while (out.size() == first_new) {
        SDL_Event e;
        if (SDL_WaitEvent(&e) == 0) {
            out.push_back(InputEvent{});  // the wait itself failed: let the caller look around
            return;
        }
        handle(e, out, first_new);
        while (SDL_PollEvent(&e))
            handle(e, out, first_new);
    }
}

void SdlDriver::wake() {
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);
}

}  // namespace vwm
