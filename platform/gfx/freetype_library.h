// A FreeType library instance set up the same way on every machine: it is
// created without reading FREETYPE_PROPERTIES and its hinting is chosen here,
// so the same font files always give the same pixels.
#pragma once

#include <memory>
#include <string>

struct FT_LibraryRec_;

namespace vwm::gfx {

class FreeTypeLibrary {
  public:
    static std::shared_ptr<FreeTypeLibrary> create(std::string* error);
    // The one library shared by every font (created on first use).
    static std::shared_ptr<FreeTypeLibrary> shared(std::string* error);

    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    ~FreeTypeLibrary();

    FT_LibraryRec_* get() const { return library_; }

  private:
    FreeTypeLibrary() = default;
    FT_LibraryRec_* library_ = nullptr;
};

}  // namespace vwm::gfx
