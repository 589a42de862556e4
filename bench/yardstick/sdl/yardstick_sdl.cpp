// The floor for a program that shows a 1024x768 screen in one SDL2 host
// window through a software window surface: open the window, fill the
// surface once, present it, and end. SDL's defaults, except that the window
// surface is plain memory (without the hint SDL backs it with a GPU
// renderer and its libraries).
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "yardstick_sdl: SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("yardstick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "yardstick_sdl: no window surface: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    // The teal of an emulated desktop; any colour costs the same.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 128, 128));
    const int rc = SDL_UpdateWindowSurface(window);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc == 0 ? 0 : 2;
}
