// SDL2 is opened when the first host window is, not when the program
// starts: a headless run never maps it, nor the dozens of display, audio
// and D-Bus libraries it depends on (several MiB and milliseconds).
//
// The driver calls SDL through this table; every entry has the type of the
// function SDL's own header declares.
#pragma once

#include <SDL.h>

#include <string>

namespace vwm {

#define VWM_SDL_FUNCTIONS(X)              \
    X(SDL_GetError)                       \
    X(SDL_SetHint)                        \
    X(SDL_InitSubSystem)                  \
    X(SDL_QuitSubSystem)                  \
    X(SDL_Quit)                           \
    X(SDL_GetDisplayUsableBounds)         \
    X(SDL_CreateWindow)                   \
    X(SDL_DestroyWindow)                  \
    X(SDL_GetWindowID)                    \
    X(SDL_SetWindowMinimumSize)           \
    X(SDL_SetWindowSize)                  \
    X(SDL_SetWindowPosition)              \
    X(SDL_GetWindowBordersSize)           \
    X(SDL_SetWindowTitle)                 \
    X(SDL_SetWindowIcon)                  \
    X(SDL_SetWindowKeyboardGrab)          \
    X(SDL_GetWindowSurface)               \
    X(SDL_UpdateWindowSurface)            \
    X(SDL_UpdateWindowSurfaceRects)       \
    X(SDL_StopTextInput)                  \
    X(SDL_RegisterEvents)                 \
    X(SDL_PollEvent)                      \
    X(SDL_PumpEvents)                     \
    X(SDL_PeepEvents)                     \
    X(SDL_WaitEvent)                      \
    X(SDL_PushEvent)                      \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_FreeSurface)                    \
    X(SDL_LockSurface)                    \
    X(SDL_UnlockSurface)                  \
    X(SDL_FillRect)                       \
    X(SDL_MapRGB)                         \
    X(SDL_GetRGB)                         \
    X(SDL_CreateSystemCursor)             \
    X(SDL_SetCursor)                      \
    X(SDL_FreeCursor)

struct SdlLibrary {
#define VWM_SDL_ENTRY(name) decltype(&::name) name = nullptr;
    VWM_SDL_FUNCTIONS(VWM_SDL_ENTRY)
#undef VWM_SDL_ENTRY
};

// Opens SDL2 the first time and keeps it until the process ends. Returns
// nullptr with the reason in *error when the library or one of its
// functions is missing (every later call gives the same answer).
const SdlLibrary* load_sdl_library(std::string* error);

// The table load_sdl_library() filled; only valid after it succeeded.
const SdlLibrary& sdl();

}  // namespace vwm
