// The screenshot comparison every suite relies on.
#include "support/image_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/png_reader.h"
#include "gfx/png_writer.h"

namespace vwm::gfx {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory with a 4 by 3 reference image, and steers the comparison
// through two environment variables. These belong to the whole process, so they are set before
// each test and removed after it.
class ImageCompare : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directories.
        dir_ = fs::temp_directory_path() / ("vwm_image_compare_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "refs");
        ::setenv("VWM_TEST_ARTIFACTS", (dir_ / "artifacts").c_str(), 1);
        ::unsetenv("VWM_UPDATE_REFERENCES");
        reference_ = (dir_ / "refs" / "sample.png").string();
        Image ref(4, 3, 0x102030);
        ASSERT_TRUE(write_png(ref, reference_, nullptr));
    }
    void TearDown() override {
        ::unsetenv("VWM_TEST_ARTIFACTS");
        ::unsetenv("VWM_UPDATE_REFERENCES");
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string reference_;
};

TEST_F(ImageCompare, EqualImagesPassAndWriteNothing) {
    EXPECT_TRUE(vwm::test::matches_reference(Image(4, 3, 0x102030), reference_));
    EXPECT_FALSE(fs::exists(dir_ / "artifacts" / "sample.diff.png"));
}

TEST_F(ImageCompare, MismatchNamesArtifactsAndCountsPixels) {
    Image actual(4, 3, 0x102030);
    // Two changed pixels of 4 * 3 = 12, which the message has to report as such.
    actual.at(1, 0) = 0xFFFFFF;
    actual.at(3, 2) = 0x000000;
    const auto result = vwm::test::matches_reference(actual, reference_);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("2 of 12 pixels differ"), std::string::npos) << message;
    for (const char* suffix : {".actual.png", ".reference.png", ".diff.png"}) {
        const fs::path artifact = dir_ / "artifacts" / (std::string("sample") + suffix);
        EXPECT_TRUE(fs::exists(artifact)) << artifact;
        EXPECT_NE(message.find(artifact.string()), std::string::npos) << message;
    }
    const auto diff = read_png((dir_ / "artifacts" / "sample.diff.png").string(), nullptr);
    ASSERT_TRUE(diff);
    // Magenta marks a differing pixel in the diff image; a matching one must have some other
    // colour.
    EXPECT_EQ(diff->at(1, 0), 0xFF00FFu);
    EXPECT_NE(diff->at(0, 0), 0xFF00FFu);
}

TEST_F(ImageCompare, SizeMismatchAndMissingReferenceFail) {
    const auto wrong_size = vwm::test::matches_reference(Image(5, 3, 0x102030), reference_);
    EXPECT_FALSE(wrong_size);
    EXPECT_NE(std::string(wrong_size.message()).find("5x3"), std::string::npos);
    const auto missing = vwm::test::matches_reference(Image(1, 1), (dir_ / "refs" / "absent.png").string());
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("VWM_UPDATE_REFERENCES"), std::string::npos);
}

TEST_F(ImageCompare, UpdateModeRewritesTheReference) {
    ::setenv("VWM_UPDATE_REFERENCES", "1", 1);
    Image changed(2, 2, 0xABCDEF);
    // The folder "new" does not exist yet, so update mode has to create it as well as the file.
    const std::string fresh = (dir_ / "refs" / "new" / "made.png").string();
    // The new image is 2 by 2 while the reference is 4 by 3: in update mode even another size
    // passes.
    EXPECT_TRUE(vwm::test::matches_reference(changed, reference_));
    EXPECT_TRUE(vwm::test::matches_reference(changed, fresh));
    ::unsetenv("VWM_UPDATE_REFERENCES");
    // Back in normal mode, these pass only if the update really wrote both files.
    EXPECT_TRUE(vwm::test::matches_reference(changed, reference_));
    EXPECT_TRUE(vwm::test::matches_reference(changed, fresh));
}

}  // namespace
}  // namespace vwm::gfx
