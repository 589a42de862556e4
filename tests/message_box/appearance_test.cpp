// What the exit question looks like over the frame that asks it.
#include "message_box_fixture.h"
#include "support/image_compare.h"

namespace vwm::test {
namespace {

TEST_F(MessageBoxTest, TheExitQuestionOverItsFrame) {
    start_with_owner(Size{640, 480}, Rect{64, 120, 512, 300});
    at_idle([this] {
        EXPECT_TRUE(
            matches_reference(wm().framebuffer(), VWM_MESSAGE_BOX_REFERENCE_DIR "/exit_question.png"));
        key("Tab");
        at_idle([this] {
            EXPECT_TRUE(matches_reference(wm().framebuffer(),
                                          VWM_MESSAGE_BOX_REFERENCE_DIR "/exit_question_no_focused.png"));
            key("n");
        });
    });
    EXPECT_EQ(ask(), MBID_NO);
}

}  // namespace
}  // namespace vwm::test
