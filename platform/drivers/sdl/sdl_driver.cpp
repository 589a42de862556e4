// Opening the host window at a size that fits the display, closing it, and
// its title, icon and cursor. Its input is in sdl_driver_input.cpp, drawing
// into the window surface in sdl_driver_present.cpp.
#include "drivers/sdl/sdl_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/icon_image.h"
#include "base/report.h"
#include "base/scoped_environment.h"
#include "drivers/sdl/host_video_choice.h"

namespace vwm {
namespace {

std::string sdl_error() {
    std::string text = SDL_GetError();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text.empty() ? "unknown error" : text;
}

std::string size_text(Size s) {
    return std::to_string(s.cx) + "x" + std::to_string(s.cy);
}

std::string headless_hint(const std::string& what, const std::string& why) {
    return what + " (" + why + "); set VWM_DRIVER=headless to run without one";
}

std::string no_display_line(const std::string& what) {
    return headless_hint(what, "SDL: " + sdl_error());
}

// Window surfaces only: nothing may pull in GL, EGL or an accelerated
// renderer, and SDL must not turn SIGINT/SIGTERM into a close request. An
// emulated screen is no reason to keep the host's screen saver away.
void set_hints() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// "the usable display area of 1024x768", with what its frame leaves of it.
std::string room_text(Size usable, Size room) {
    std::string text = "the usable display area of " + size_text(usable);
    if (room != usable)
        text += " (" + size_text(room) + " inside the window's frame)";
    return text;
}

// The host window's inside for the screen. `room` is what the usable
// display area leaves for it (less the window's frame, once known);
// nullopt when the display does not say. *shrunk tells that even one host
// pixel per screen pixel does not fit. A fixed factor that does not fit
// gives nullopt with one line in *error.
std::optional<Size> plan_window(Size screen, std::optional<int> scale, std::optional<Size> room, Size usable,
                                bool* shrunk, std::string* error) {
    *shrunk = false;
    const int factor = scale ? *scale : room ? fitting_scale(screen, *room, SdlDriver::kMaxAutoScale) : 1;
    const Size window{
        static_cast<int>(std::min<long long>(static_cast<long long>(screen.cx) * factor, INT32_MAX)),
        static_cast<int>(std::min<long long>(static_cast<long long>(screen.cy) * factor, INT32_MAX))};
    const std::string what =
        "VWM_SCALE=" + std::to_string(factor) + " makes the host window " + size_text(window) + " pixels";
    if (window.cx > SdlDriver::kMaxWindowSide || window.cy > SdlDriver::kMaxWindowSide) {
        *error = what + "; the largest is " +
                 size_text(Size{SdlDriver::kMaxWindowSide, SdlDriver::kMaxWindowSide});
        return std::nullopt;
    }
    if (!room || fits(screen, factor, *room))
        return window;
    if (scale) {
        *error = what + ", larger than " + room_text(usable, *room) +
                 "; choose a smaller VWM_SCALE or VWM_SCREEN, or leave VWM_SCALE unset";
        return std::nullopt;
    }
    *shrunk = true;
    return shrunk_letterbox(screen, *room).shown();
}

SDL_SystemCursor system_cursor(CursorShape shape) {
    switch (shape) {
        case CursorShape::Arrow:
            return SDL_SYSTEM_CURSOR_ARROW;
        case CursorShape::Move:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case CursorShape::SizeNS:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case CursorShape::SizeWE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorShape::SizeNWSE:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case CursorShape::SizeNESW:
            return SDL_SYSTEM_CURSOR_SIZENESW;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

SdlDriver::SdlDriver(Size screen, std::optional<int> fixed_scale)
    : ScreenDriver(screen, ScreenLater{}), screen_(screen), fixed_scale_(fixed_scale) {}

std::unique_ptr<SdlDriver> SdlDriver::open(Size screen, std::optional<int> scale, bool grab_keyboard,
                                           std::string* error) {
    // Decided before SDL starts: an explicit SDL_VIDEODRIVER is the
    // user's choice and is left alone (unless it names SDL's Wayland video);
    // otherwise only drivers with a display behind them are tried.
    const HostVideoChoice choice = choose_host_video(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                                     std::getenv("WAYLAND_DISPLAY"));
    if (!choice.refusal.empty()) {
        *error = choice.refusal + "; set VWM_DRIVER=headless to run without one";
        return nullptr;
    }
    set_hints();
    if (!choice.drivers.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.drivers.c_str());
    // Keys arrive as key symbols and are never composed into text, so the X
    // input method SDL opens at start-up needs no locale's compose table
    // (reading one is most of the start-up time) and no input-method server.
    // SDL also connects to the session bus while it starts, whatever the
    // hints say, and without a bus running the bus library forks a launcher
    // for one; nothing we use needs the bus, so SDL sees none. The user's
    // environment is back once the video subsystem runs.
    const ScopedEnvironment plain_locale("LC_ALL", "C");
    const ScopedEnvironment no_input_method("XMODIFIERS", "@im=none");
    const ScopedEnvironment no_session_bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = std::getenv("DISPLAY");
        *error = headless_hint("no display available",
                               "SDL: " + sdl_error() + (display ? std::string(", DISPLAY=") + display : ""));
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlDriver> driver(new SdlDriver(screen, scale));
    SDL_Rect usable{};
    std::optional<Size> room;  // unknown when the display does not say
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        room = Size{usable.w, usable.h};
    const Size usable_size{usable.w, usable.h};
    bool shrunk = false;
    std::optional<Size> window = plan_window(screen, scale, room, usable_size, &shrunk, error);
    if (!window)
        return nullptr;
    driver->window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window->cx,
                                       window->cy, SDL_WINDOW_RESIZABLE);
    if (driver->window_ == nullptr) {
        *error = no_display_line("cannot open a window");
        return nullptr;
    }
    // The host's window manager has framed the window now (SDL hears of the
    // frame's size with the events already sent): the frame must fit on the
    // display too, title bar and close button included.
    SDL_PumpEvents();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (room && SDL_GetWindowBordersSize(driver->window_, &top, &left, &bottom, &right) == 0 &&
        (top > 0 || left > 0 || bottom > 0 || right > 0)) {
        const Size inside{std::max(1, usable.w - left - right), std::max(1, usable.h - top - bottom)};
        if (window->cx > inside.cx || window->cy > inside.cy) {
            room = inside;
            window = plan_window(screen, scale, room, usable_size, &shrunk, error);
            if (!window)
                return nullptr;
            SDL_SetWindowMinimumSize(driver->window_, window->cx, window->cy);
            SDL_SetWindowSize(driver->window_, window->cx, window->cy);
            // SDL places the inside of the window; the frame goes around it.
            SDL_SetWindowPosition(driver->window_, usable.x + left + (inside.cx - window->cx) / 2,
                                  usable.y + top + (inside.cy - window->cy) / 2);
        }
    }
    if (shrunk) {
        std::string line = "the ";
        line += size_text(screen) + " screen is larger than " + room_text(usable_size, *room) +
                "; it is shown scaled down to " + size_text(*window);
        report(line);
    }
    // A fixed factor keeps its size; otherwise the window may grow and the
    // factor with it, down to the screen's own size (or the shrunk one).
    const Size minimum =
        scale ? *window : Size{std::min(screen.cx, window->cx), std::min(screen.cy, window->cy)};
    SDL_SetWindowMinimumSize(driver->window_, minimum.cx, minimum.cy);
    // Keys arrive as key events; composing text would only add an input method.
    SDL_StopTextInput();
    driver->wake_event_ = SDL_RegisterEvents(1);
    if (driver->wake_event_ == static_cast<std::uint32_t>(-1) || !driver->take_window_surface()) {
        *error = no_display_line("cannot open a window surface");
        return nullptr;
    }
    if (grab_keyboard)
        SDL_SetWindowKeyboardGrab(driver->window_, SDL_TRUE);
    return driver;
}

SdlDriver::~SdlDriver() {
    for (SDL_Cursor* c : cursors_) {
        if (c != nullptr)
            SDL_FreeCursor(c);
    }
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

std::uint32_t SdlDriver::window_id() const {
    return SDL_GetWindowID(window_);
}

void SdlDriver::set_title(std::string_view utf8) {
    SDL_SetWindowTitle(window_, std::string(utf8).c_str());
}

void SdlDriver::set_icon(const IconImage* icon) {
    if (icon == nullptr || !icon->valid())
        return;
    // Hosts cannot invert what lies behind an icon: inverted pixels show
    // the background, like transparent ones.
    std::vector<std::uint32_t> argb(icon->color.size());
    for (std::size_t i = 0; i < argb.size(); ++i) {
        argb[i] = icon->kind[i] == IconPixelKind::Opaque ? (0xFF000000u | icon->color[i]) : 0u;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), icon->width, icon->height, 32,
                                                        icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr)
        return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
}

void SdlDriver::set_cursor(CursorShape shape) {
    if (cursor_ == shape)
        return;
    const auto index = static_cast<std::size_t>(shape);
    if (index >= cursors_.size())
        return;
    if (cursors_[index] == nullptr)
        cursors_[index] = SDL_CreateSystemCursor(system_cursor(shape));
    if (cursors_[index] == nullptr)
        return;
    SDL_SetCursor(cursors_[index]);
    cursor_ = shape;
}

}  // namespace vwm
