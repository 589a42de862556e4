/*
 * Encodes pixels as a PNG in memory and, for the write functions, saves the result to a file.
 * Images and framebuffers are both reduced to a table of row pointers, top row first, so the
 * encoder itself knows nothing of their layouts. encode owns the output and scratch memory and
 * calls encode_rows, where libpng hands finished bytes to on_write. The disk is touched only after
 * encoding has succeeded, so a failed encode leaves an existing file as it was.
 */
#include "gfx/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vwm::gfx {
namespace {

// libpng reports errors by longjmp; the encoding below runs in a function
// whose frame holds only trivially destructible locals, so the jump skips
// no destructor.
struct EncodeState {
    // Points at the vector itself rather than its bytes, because appending may move the storage.
    std::vector<std::uint8_t>* out;
    char message[256];
};

void on_error(png_structp png, png_const_charp msg) {
    auto* state = static_cast<EncodeState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", msg ? msg : "libpng error");
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush. It is still passed to libpng, whose default
// flush would treat the state pointer as a FILE.
void on_flush(png_structp) {}

// `rows` holds height pointers to XRGB rows, top first; `alpha`, when not
// null, as many rows of one opacity byte per pixel (then the file is RGBA).
// `scratch` has room for one row of the file.
bool encode_rows(int width, int height, const std::uint32_t* const* rows, const std::uint8_t* const* alpha,
                 std::uint8_t* scratch, EncodeState* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
    if (!png) {
        std::snprintf(state->message, sizeof state->message, "cannot create a PNG encoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Later libpng errors come back here with the message already stored by on_error. Neither png
    // nor info is changed between this point and the final destroy call, so both can be used for
    // cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, state, on_write, on_flush);
    // Changing any of these settings can alter the bytes produced for the same pixels, although
    // the decoded picture stays the same.
    png_set_compression_level(png, 6);
    png_set_compression_mem_level(png, 8);
    png_set_compression_strategy(png, 0);  // Z_DEFAULT_STRATEGY
    png_set_compression_window_bits(png, 15);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Has to agree with the colour type given to png_set_IHDR, since libpng takes that many bytes
    // per pixel from scratch.
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* src = rows[y];
        for (int x = 0; x < width; ++x) {
            std::uint8_t* out = scratch + channels * x;
            // Shifting yields red, green, blue whatever the machine's byte order: 0x00123456
            // becomes 0x12, 0x34, 0x56. The casts drop the higher bits.
            out[0] = static_cast<std::uint8_t>(src[x] >> 16);
            out[1] = static_cast<std::uint8_t>(src[x] >> 8);
            out[2] = static_cast<std::uint8_t>(src[x]);
            if (alpha)
                out[3] = alpha[y][x];
        }
        png_write_row(png, scratch);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::optional<std::vector<std::uint8_t>> encode(int width, int height,
                                                const std::vector<const std::uint32_t*>& rows,
                                                const std::vector<const std::uint8_t*>& alpha,
                                                std::string* error) {
    // Tested before the width is converted to size_t, where a negative value would turn into an
    // enormous allocation.
    if (width <= 0 || height <= 0) {
        if (error)
            *error = "cannot write an empty picture as PNG";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    // Four bytes per pixel is enough for either format; an RGB row uses only the first three
    // quarters.
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(width) * 4);
    EncodeState state{&out, {}};
    // A null alpha table is what selects RGB. It is passed explicitly because data() of an empty
    // vector need not be null.
    if (!encode_rows(width, height, rows.data(), alpha.empty() ? nullptr : alpha.data(), scratch.data(),
                     &state)) {
        if (error)
            *error = std::string("PNG encoding failed: ") + state.message;
        return std::nullopt;
    }
    return out;
}

bool save_bytes(const std::vector<std::uint8_t>& bytes, const std::string& path, std::string* error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing here writes out what is still buffered and records a failure, such as a full disk,
    // in the stream state. Left to the destructor, that failure would go unreported.
    if (file)
        file.close();
    if (!file) {
        if (error)
            *error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_png(const Image& image, std::string* error) {
    return encode_png(image, {}, error);
}

std::optional<std::vector<std::uint8_t>> encode_png(const Image& image, std::span<const std::uint8_t> alpha,
                                                    std::string* error) {
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    // The row pointers below are computed from width and height alone, so a mismatch would make
    // them reach outside the pixel or alpha data.
    if (image.pixels.size() != count || (!alpha.empty() && alpha.size() != count)) {
        if (error)
            *error = "image size does not match its pixels";
        return std::nullopt;
    }
    std::vector<const std::uint32_t*> rows;
    std::vector<const std::uint8_t*> alpha_rows;
    rows.reserve(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // With a width of 640, row 2 starts at element 1280, in both the pixels and the alpha.
        const auto start = static_cast<std::size_t>(y) * image.width;
        rows.push_back(&image.pixels[start]);
        if (!alpha.empty())
            alpha_rows.push_back(&alpha[start]);
    }
    return encode(image.width, image.height, rows, alpha_rows, error);
}

bool write_png(const Image& image, const std::string& path, std::string* error) {
    const auto bytes = encode_png(image, error);
    // When encoding fails, *error has already been filled in and save_bytes is not called.
    return bytes && save_bytes(*bytes, path, error);
}

bool write_png(const Image& image, std::span<const std::uint8_t> alpha, const std::string& path,
               std::string* error) {
    const auto bytes = encode_png(image, alpha, error);
    return bytes && save_bytes(*bytes, path, error);
}

bool write_png(const Framebuffer& screen, const std::string& path, std::string* error) {
    return write_png(screen, screen.bounds(), path, error);
}

bool write_png(const Framebuffer& screen, Rect area, const std::string& path, std::string* error) {
    // Clipping first keeps the row pointers and the width within the framebuffer.
    const Rect r = area.intersect(screen.bounds());
    std::vector<const std::uint32_t*> rows;
    // y grows upward and top() lies one past the highest covered row. An area with y = 10 and cy =
    // 20 has its top at 30, so the first row written is y = 29; the following framebuffer rows go
    // down the picture.
    const std::int32_t top_row = r.empty() ? 0 : screen.flip_y(r.top() - 1);
    for (std::int32_t i = 0; i < r.cy; ++i)
        rows.push_back(screen.row(top_row + i) + r.x);
    const auto bytes = encode(r.cx, r.cy, rows, {}, error);
    return bytes && save_bytes(*bytes, path, error);
}

}  // namespace vwm::gfx
