#include "gfx/freetype_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdlib>

namespace vwm::gfx {
namespace {

void* ft_alloc(FT_Memory, long size) {
    return std::malloc(static_cast<std::size_t>(size));
}
void ft_free(FT_Memory, void* block) {
    std::free(block);
}
void* ft_realloc(FT_Memory, long, long new_size, void* block) {
    return std::realloc(block, static_cast<std::size_t>(new_size));
}

FT_MemoryRec_ g_memory{nullptr, ft_alloc, ft_free, ft_realloc};

void set_error(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
}

}  // namespace

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::create(std::string* error) {
    std::shared_ptr<FreeTypeLibrary> lib(new FreeTypeLibrary());
    FT_Library raw = nullptr;
    // FT_New_Library + FT_Add_Default_Modules, unlike FT_Init_FreeType, do not
    // apply FREETYPE_PROPERTIES from the environment.
    if (FT_New_Library(&g_memory, &raw) != 0) {
        set_error(error, "cannot create a FreeType library");
        return nullptr;
    }
    lib->library_ = raw;
    FT_Add_Default_Modules(raw);
    // The classic TrueType interpreter: full hinting in both directions keeps
    // stems on whole pixels, which reads crisply at 12-13 px.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    if (FT_Property_Set(raw, "truetype", "interpreter-version", &interpreter) != 0) {
        set_error(error, "FreeType lacks the TrueType interpreter version 35");
        return nullptr;
    }
    // Fonts of other formats: no stem darkening (its default has changed
    // between FreeType releases).
    FT_Bool no_darkening = 1;
    FT_Property_Set(raw, "cff", "no-stem-darkening", &no_darkening);
    FT_Property_Set(raw, "autofitter", "no-stem-darkening", &no_darkening);
    return lib;
}

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::shared(std::string* error) {
    static std::shared_ptr<FreeTypeLibrary> instance;
    if (!instance)
        instance = create(error);
    return instance;
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_)
        FT_Done_Library(library_);
}

}  // namespace vwm::gfx
