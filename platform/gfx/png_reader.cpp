/*
 * Turns PNG data into XRGB pixels and a separate opacity byte for each pixel. A decode first
 * checks the signature, then decode_rows lets libpng pull input through on_read and fill an RGBA
 * buffer obtained from a callback, and finally that buffer is split into colours and alpha.
 * DecodeState carries the read position and the error text across libpng's C callbacks. The file
 * readers load the whole file into memory and then take the same path.
 */
#include "gfx/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace vwm::gfx {
namespace {

// As in the writer: libpng errors longjmp back into decode_rows, whose frame
// holds only trivially destructible locals; allocations are made outside it.
struct DecodeState {
    const std::uint8_t* data;
    std::size_t size;
    // Stays at or below size, so size - offset is the number of unread bytes and cannot wrap.
    std::size_t offset;
    char message[256];
};

void on_error(png_structp png, png_const_charp msg) {
    auto* state = static_cast<DecodeState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", msg ? msg : "libpng error");
    // libpng requires that an error handler does not return; this jump lands at the setjmp in
    // decode_rows.
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<DecodeState*>(png_get_io_ptr(png));
    // The request is compared with what remains, not added to offset, so a huge length cannot
    // overflow. With size 100 and offset 90, a request for 20 bytes fails because only 10 are
    // left.
    if (length > state->size - state->offset)
        png_error(png, "file is truncated");
    std::memcpy(out, state->data + state->offset, length);
    state->offset += length;
}

// Callback asked for the buffer once the size is known; returns nullptr to refuse.
using Allocate = std::uint8_t* (*)(void* context, int width, int height);

bool decode_rows(DecodeState* state, Allocate allocate, void* context) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, on_error, on_warning);
    if (!png) {
        std::snprintf(state->message, sizeof state->message, "cannot create a PNG decoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Errors raised by the libpng calls below resume here. png and info are set before setjmp and
    // stay unchanged while an error can still occur, so their values are valid for the cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    // Reading starts at offset 0: the caller's signature check consumed nothing, and libpng
    // expects to read those 8 bytes itself.
    png_set_read_fn(png, state, on_read);
    png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // This is the type stored in the file, and the transformations below do not change it. A
    // palette picture without tRNS thus gets an opaque filler byte, while one with tRNS gets its
    // alpha from png_set_expand.
    const int color_type = png_get_color_type(png, info);
    png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Every picture is read as RGBA; one without transparency is opaque.
    if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    // Must follow the transformation requests, so that the row size checked next describes the
    // converted rows: 40 bytes for a width of 10.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    std::uint8_t* buffer = allocate(context, static_cast<int>(width), static_cast<int>(height));
    if (!buffer)
        png_error(png, "picture too large");
    // An interlaced file takes several passes over the same rows, each adding pixels to those
    // already there, so the buffer has to survive between passes.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, buffer + static_cast<std::size_t>(y) * width * 4, nullptr);
    }
    // Reads on to the end of the file's chunks, so data cut off after the last row still fails the
    // decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Owned by the caller of decode_rows, so an error jump does not bypass the vector's destructor.
struct Buffer {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

std::uint8_t* allocate_buffer(void* context, int width, int height) {
    auto* b = static_cast<Buffer*>(context);
    if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide)
        return nullptr;
    b->width = width;
    b->height = height;
    b->rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return b->rgba.data();
}

}  // namespace

std::optional<Image> decode_png(std::span<const std::uint8_t> bytes, std::string* error) {
    auto picture = decode_png_with_alpha(bytes, error);
    if (!picture)
        return std::nullopt;
    // Alpha is discarded without blending: a fully transparent pixel keeps its stored colour.
    return std::move(picture->image);
}

std::optional<TransparentImage> decode_png_with_alpha(std::span<const std::uint8_t> bytes,
                                                      std::string* error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        if (error)
            *error = "not a PNG file";
        return std::nullopt;
    }
    DecodeState state{bytes.data(), bytes.size(), 0, {}};
    Buffer buffer;
    if (!decode_rows(&state, allocate_buffer, &buffer)) {
        if (error)
            *error = std::string("PNG decoding failed: ") + state.message;
        return std::nullopt;
    }
    TransparentImage picture{Image(buffer.width, buffer.height), {}};
    picture.alpha.resize(picture.image.pixels.size());
    for (std::size_t i = 0; i < picture.image.pixels.size(); ++i) {
        // Pixel 5 occupies bytes 20 to 23, in the order red, green, blue, alpha.
        const std::uint8_t* p = &buffer.rgba[4 * i];
        picture.image.pixels[i] = rgb(p[0], p[1], p[2]);
        picture.alpha[i] = p[3];
    }
    return picture;
}

namespace {

template <typename Decoded>
std::optional<Decoded> read_file(const std::string& path, std::string* error,
                                 std::optional<Decoded> (*decode)(std::span<const std::uint8_t>,
                                                                  std::string*)) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error)
            *error = "cannot open \"" + path + "\"";
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    // Collected locally so the path can be put in front of the reason, even when the caller passed
    // no error string.
    std::string why;
    auto image = decode(bytes, &why);
    if (!image && error)
        *error = "\"" + path + "\": " + why;
    return image;
}

}  // namespace

std::optional<Image> read_png(const std::string& path, std::string* error) {
    return read_file<Image>(path, error, decode_png);
}

std::optional<TransparentImage> read_png_with_alpha(const std::string& path, std::string* error) {
    return read_file<TransparentImage>(path, error, decode_png_with_alpha);
}

}  // namespace vwm::gfx
