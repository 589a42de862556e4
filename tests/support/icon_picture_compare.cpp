/*
 * Checks an enlarged picture against its icon by mapping each picture pixel back to the icon pixel
 * it came from, after making sure that the sizes fit.
 */
#include "support/icon_picture_compare.h"

#include <string>

namespace vwm::test {

::testing::AssertionResult shows_icon(const gfx::TransparentImage& picture, const IconImage& icon) {
    if (!icon.valid())
        return ::testing::AssertionFailure() << "no icon to compare with";
    const int width = picture.image.width;
    const int height = picture.image.height;
    // Whole division; the check below multiplies back, so 100 pixels for a 32 wide icon (scale 3,
    // 96) is refused.
    const int scale = width / icon.width;
    if (scale < 1 || width != icon.width * scale || height != icon.height * scale ||
        picture.alpha.size() != picture.image.pixels.size())
        return ::testing::AssertionFailure() << "a picture of " << width << "x" << height << " pixels is no "
                                             << icon.width << "x" << icon.height << " icon made larger";
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // At scale 4 with a 32 wide icon, picture pixel (9, 5) comes from icon pixel (2, 1),
            // index 34.
            const std::size_t from = static_cast<std::size_t>(y / scale) * icon.width + x / scale;
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            const bool opaque = icon.kind[from] == IconPixelKind::Opaque;
            // The colour under a transparent pixel is not compared, only its alpha of 0.
            if (picture.alpha[at] != (opaque ? 255 : 0) ||
                (opaque && picture.image.pixels[at] != icon.color[from]))
                ++differing;
        }
    }
    if (differing != 0)
        return ::testing::AssertionFailure()
               << differing << " of " << width * height << " pixels differ from the icon's";
    return ::testing::AssertionSuccess();
}

}  // namespace vwm::test
