// Screenshot comparison for every test suite: an image (or a framebuffer,
// or a PNG file) is compared pixel by pixel with a reference PNG.
//
// On a mismatch three files are written into the artifacts directory
// ($VWM_TEST_ARTIFACTS, or test-artifacts/ in the build tree):
//   <name>.actual.png     what was drawn
//   <name>.reference.png  what was expected (absent if there was none)
//   <name>.diff.png       differing pixels in magenta over a faded copy
// where <name> is the reference file's name without ".png". The failure
// message names them and counts the differing pixels.
//
// Updating references: run the tests with VWM_UPDATE_REFERENCES=1 and every
// comparison writes its actual image over the reference (creating folders)
// and passes. Review the new files before committing them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gfx/framebuffer.h"
#include "gfx/image.h"

namespace vwm::test {

std::string artifacts_dir();

::testing::AssertionResult matches_reference(const gfx::Image& actual, const std::string& reference_png);
::testing::AssertionResult matches_reference(const gfx::Framebuffer& actual,
                                             const std::string& reference_png);
::testing::AssertionResult png_matches_reference(const std::string& actual_png,
                                                 const std::string& reference_png);

}  // namespace vwm::test
