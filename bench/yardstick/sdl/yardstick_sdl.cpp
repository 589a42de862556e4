// The floor for a program that shows a 1024x768 screen (or the size given
// as WIDTHxHEIGHT) in one SDL2 host window through a software window
// surface: open the window, fill the surface once, present it, and end. SDL's defaults, except that the
// window surface is plain memory (without the hint SDL backs it with a GPU renderer and its libraries).
#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    int width = 1024, height = 768;
    char rest = 0;
    if (argc > 2 || (argc == 2 && (std::sscanf(argv[1], "%dx%d%c", &width, &height, &rest) != 2 ||
                                   width < 1 || height < 1 || width > 16384 || height > 16384))) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "yardstick_sdl: SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("yardstick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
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
