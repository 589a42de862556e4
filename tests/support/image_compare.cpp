/*
 * Every comparison ends in the gfx::Image overload of matches_reference(): a framebuffer is turned
 * into a snapshot and a PNG is read first. That overload either rewrites the reference or reads it
 * and compares sizes, then pixels; artifacts are written only when the comparison fails. The
 * environment variables are read anew on each use, so nothing is cached between comparisons.
 */
#include "support/image_compare.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "gfx/png_reader.h"
#include "gfx/png_writer.h"

namespace vwm::test {
namespace {

namespace fs = std::filesystem;

// Only the exact value 1 switches updating on; unset, empty, 0 or true leave the references alone.
bool updating_references() {
    const char* v = std::getenv("VWM_UPDATE_REFERENCES");
    return v && std::string_view(v) == "1";
}

// Differences in magenta; equal pixels as a pale copy so the picture stays readable.
gfx::Image diff_image(const gfx::Image& a, const gfx::Image& b, std::size_t* differing) {
    // Both images must have the same width and height, since one index walks both pixel arrays;
    // the caller checks this first.
    gfx::Image out(a.width, a.height);
    *differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i]) {
            out.pixels[i] = 0xFF00FF;
            ++*differing;
        } else {
            out.pixels[i] = gfx::blend(a.pixels[i], 0xFFFFFF, 192);
        }
    }
    return out;
}

std::string write_artifact(const gfx::Image& image, const std::string& name, std::string_view suffix) {
    std::error_code ec;
    fs::create_directories(artifacts_dir(), ec);
    const std::string path = (fs::path(artifacts_dir()) / (name + std::string(suffix))).string();
    std::string error;
    // A failed write comes back as text in parentheses instead of a path, so the caller can stream
    // either into its message and the mismatch is still reported. A folder that could not be
    // created also shows up here, which is why ec is not examined.
    if (!gfx::write_png(image, path, &error))
        return "(could not write " + path + ": " + error + ")";
    return path;
}

}  // namespace

std::string artifacts_dir() {
    // An empty variable counts as unset; otherwise the artifacts would land in the working
    // directory.
    if (const char* dir = std::getenv("VWM_TEST_ARTIFACTS"); dir && *dir)
        return dir;
    return VWM_DEFAULT_TEST_ARTIFACTS;
}

::testing::AssertionResult matches_reference(const gfx::Image& actual, const std::string& reference_png) {
    // refs/menu.png gives the name menu, and with it menu.actual.png and menu.diff.png.
    const std::string name = fs::path(reference_png).stem().string();
    // Decided before the reference is read, so that a missing or unreadable one can be replaced.
    if (updating_references()) {
        std::error_code ec;
        fs::create_directories(fs::path(reference_png).parent_path(), ec);
        std::string error;
        if (!gfx::write_png(actual, reference_png, &error)) {
            return ::testing::AssertionFailure()
                   << "cannot update reference " << reference_png << ": " << error;
        }
        return ::testing::AssertionSuccess() << "updated reference " << reference_png;
    }
    std::string error;
    const std::optional<gfx::Image> reference = gfx::read_png(reference_png, &error);
    if (!reference) {
        return ::testing::AssertionFailure()
               << "no usable reference (" << error << "); actual image written to "
               << write_artifact(actual, name, ".actual.png")
               << "; run with VWM_UPDATE_REFERENCES=1 to create it";
    }
    // Width and height are compared one by one because 20x10 and 10x20 have the same number of
    // pixels.
    if (reference->width != actual.width || reference->height != actual.height) {
        return ::testing::AssertionFailure()
               << "size differs from " << reference_png << ": actual " << actual.width << "x" << actual.height
               << ", reference " << reference->width << "x" << reference->height << "; see "
               << write_artifact(actual, name, ".actual.png") << " and "
               << write_artifact(*reference, name, ".reference.png");
    }
    std::size_t differing = 0;
    const gfx::Image diff = diff_image(actual, *reference, &differing);
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " of " << actual.pixels.size() << " pixels differ from " << reference_png
           << "; see " << write_artifact(actual, name, ".actual.png") << ", "
           << write_artifact(*reference, name, ".reference.png") << " and "
           << write_artifact(diff, name, ".diff.png");
}

::testing::AssertionResult matches_reference(const gfx::Framebuffer& actual,
                                             const std::string& reference_png) {
    return matches_reference(actual.snapshot(), reference_png);
}

::testing::AssertionResult png_matches_reference(const std::string& actual_png,
                                                 const std::string& reference_png) {
    // An actual file that cannot be read fails even while updating, so it never replaces a
    // reference.
    std::string error;
    const std::optional<gfx::Image> actual = gfx::read_png(actual_png, &error);
    if (!actual)
        return ::testing::AssertionFailure() << "cannot read actual image: " << error;
    return matches_reference(*actual, reference_png);
}

}  // namespace vwm::test
