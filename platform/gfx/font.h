// The system font: a scalable face found through fontconfig and rendered by
// FreeType with fixed settings (see freetype_library.h), so that the same
// packages give the same pixels everywhere. fontconfig is used only to find
// the file; none of its rendering preferences apply.
//
// Text is code page 437 bytes; each byte maps to a Unicode character and a
// glyph, rendered once and cached. Pens move by whole pixels and there is no
// kerning, so a text's width is the plain sum of its advances.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/glyph.h"

struct FT_FaceRec_;

namespace vwm::gfx {

class FreeTypeLibrary;
struct FontBuilder;

class Font {
  public:
    static constexpr std::string_view kDefaultPattern = "DejaVu Sans";
    static constexpr int kDefaultPixelSize = 12;
    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 256;

    // `pattern` is a fontconfig pattern ("DejaVu Sans", "Noto Sans:bold",
    // "DejaVu Sans:pixelsize=14"). A size inside the pattern (":pixelsize=N"
    // or "Name-N") is taken as pixels and wins over `pixel_size`. Fails, with
    // a message in *error, if the pattern does not parse, the size is outside
    // kMinPixelSize..kMaxPixelSize, a named family is not installed (generic
    // names such as "sans-serif" resolve to whatever fontconfig picks), or
    // the file cannot be loaded as a scalable face.
    static std::unique_ptr<Font> load(std::string_view pattern, int pixel_size, std::string* error);
    // The system font: `pattern_override` (the caller passes VWM_FONT) or,
    // when it is empty, kDefaultPattern at kDefaultPixelSize.
    static std::unique_ptr<Font> system(std::string_view pattern_override, std::string* error);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    const std::string& family() const { return family_; }
    const std::string& file() const { return file_; }
    int pixel_size() const { return pixel_size_; }
    bool bold() const { return bold_; }

    int ascent() const { return ascent_; }    // rows above the baseline
    int descent() const { return descent_; }  // rows below the baseline
    int height() const { return ascent_ + descent_; }
    // The mean advance of a-z and A-Z, rounded to nearest.
    int average_char_width() const { return average_char_width_; }
    // How many rows below the baseline the mnemonic underline sits (>= 1).
    int underline_offset() const { return underline_offset_; }

    // Dialog units: x is a quarter of the average character width, y an
    // eighth of the height. Computed in 64 bits, rounded to nearest with
    // halves away from zero (so -du gives -px), saturated to int32.
    std::int32_t du_to_px_x(std::int32_t du) const;
    std::int32_t du_to_px_y(std::int32_t du) const;

    // Width in pixels of the drawn text (mnemonic markup removed when asked),
    // saturated to int32.
    std::int32_t text_width(std::string_view cp437, bool mnemonics) const;
    const Glyph& glyph(std::uint8_t cp437) const;

    // The same family at another size and/or bold, loaded on first use and
    // kept by this font; nullptr if it cannot be loaded.
    const Font* variant(int pixel_size, bool bold) const;

  private:
    friend struct FontBuilder;
    Font() = default;
    Glyph render(std::uint8_t cp437) const;

    std::shared_ptr<FreeTypeLibrary> library_;
    FT_FaceRec_* face_ = nullptr;
    std::string pattern_;
    std::string family_;
    std::string file_;
    int pixel_size_ = 0;
    bool bold_ = false;
    int ascent_ = 0;
    int descent_ = 0;
    int average_char_width_ = 1;
    int underline_offset_ = 1;
    mutable std::array<std::optional<Glyph>, 256> glyphs_;
    mutable std::map<std::pair<int, bool>, std::unique_ptr<Font>> variants_;
};

}  // namespace vwm::gfx
