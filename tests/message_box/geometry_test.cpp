// Where a message box appears and how big it is.
#include "controls/frame/metrics.h"
#include "gfx/font.h"
#include "message_box_fixture.h"
#include "support/case_name.h"

namespace vwm::test {
namespace {

// Measures message boxes while they are open and checks the numbers after they close. The call
// that shows a box returns only once it is answered, so each test first registers an at_idle
// callback that copies rectangles and texts into locals and then presses Enter. The placement
// cases vary the screen and the owner; the other tests look at the parts inside the box and at
// wrapped text. The y axis points up.
struct PlaceCase {
    const char* what;
    Size screen;
    std::optional<Rect> owner;  // nullopt: owner HWND_DESKTOP
    // Passed as the owner only when the case has no owner rectangle, which lets one case use 0 in
    // place of HWND_DESKTOP.
    HWND desktop_owner = HWND_DESKTOP;
};

class MessageBoxPlacementTest : public MessageBoxTest, public ::testing::WithParamInterface<PlaceCase> {};

// The result equals r exactly when r lies wholly on the screen, and both uses below compare it
// that way.
Rect inside(Rect r, Size screen) {
    return r.intersect(Rect{0, 0, screen.cx, screen.cy});
}

TEST_P(MessageBoxPlacementTest, CentredOverTheOwnersFrameOrTheScreenAndOnTheScreen) {
    const PlaceCase& c = GetParam();
    // A frame is created even for the cases without an owner; the box must then ignore it and go
    // to the middle of the screen.
    start_with_owner(c.screen, c.owner.value_or(Rect{10, 10, 200, 150}));
    Rect box_rect{};
    // Starts at 1 because 0 is an expected result, and a callback that never ran must not pass for
    // it.
    HWND box_owner = 1;
    at_idle([&] {
        box_rect = screen_rect(box());
        box_owner = wm().find(box())->owner;
        key("Enter");
    });
    const HWND owner = c.owner ? client() : c.desktop_owner;
    EXPECT_EQ(ask(kExitStyle, owner), MBID_YES);
    ASSERT_FALSE(box_rect.empty());
    // The client is given as owner, yet the box belongs to the frame around it.
    EXPECT_EQ(box_owner, c.owner ? frame() : 0u);
    EXPECT_EQ(inside(box_rect, c.screen), box_rect) << "the box stays on the screen";

    const Rect over = c.owner ? *c.owner : Rect{0, 0, c.screen.cx, c.screen.cy};
    const Rect on_screen = inside(over, c.screen);
    // Centring is required only when the owner is wholly visible. The owner at -300, -200 with
    // size 320 by 240 shows just 20 by 40 pixels, so there the box need only stay on the screen.
    if (on_screen == over) {
        // Centred to the pixel (an odd pixel left over goes to the right / top).
        EXPECT_EQ(box_rect.x, over.x + (over.cx - box_rect.cx) / 2);
        // The division drops the odd pixel: 5 spare rows put 2 below the box and 3 above it.
        EXPECT_EQ(box_rect.y, over.y + (over.cy - box_rect.cy) / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MessageBoxPlacementTest,
    ::testing::Values(PlaceCase{"OverOwner1024", {1024, 768}, Rect{212, 184, 600, 400}},
                      PlaceCase{"OverOwner640", {640, 480}, Rect{64, 120, 384, 240}},
                      PlaceCase{"OverOwner1920", {1920, 1080}, Rect{1200, 100, 700, 500}},
                      PlaceCase{"OverScreen1024", {1024, 768}, std::nullopt},
                      PlaceCase{"OverScreen800", {800, 600}, std::nullopt},
                      PlaceCase{"OverScreenWithOwnerZero", {1280, 1024}, std::nullopt, 0},
                      PlaceCase{"OwnerOffTheLeftBottom", {1024, 768}, Rect{-300, -200, 320, 240}},
                      PlaceCase{"OwnerOffTheRightTop", {1024, 768}, Rect{900, 700, 400, 300}}),
    [](const auto& info) { return case_name(info.param.what); });

TEST_F(MessageBoxTest, TheBoxFitsItsTextIconButtonsAndCaption) {
    start_with_owner();
    struct Seen {
        Rect frame, client, title, yes, no;
        std::string title_text;
        std::vector<std::string> lines;
        USHORT id = 0;
    } seen;
    at_idle([&] {
        const HWND b = box();
        seen.frame = screen_rect(b);
        seen.client = screen_rect(box_client());
        seen.title = screen_rect(wm().tree().child_by_id(b, controls::FID_TITLEBAR));
        seen.title_text = wm().find(wm().tree().child_by_id(b, controls::FID_TITLEBAR))->text;
        seen.yes = screen_rect(box_button(MBID_YES));
        seen.no = screen_rect(box_button(MBID_NO));
        seen.id = wm().find(b)->id;
        const nlohmann::ordered_json entry = dump_entry(box_client());
        for (const auto& l : entry.at("message_lines"))
            seen.lines.push_back(l.get<std::string>());
        key("Enter");
    });
    // Called directly in order to pass the id 77, which must turn up as the id of the box window.
    EXPECT_EQ(controls::message_box(wm(), HWND_DESKTOP, client(), kExitText, kExitCaption, 77, kExitStyle),
              MBID_YES);
    const gfx::Font& font = wm().font();
    EXPECT_EQ(seen.title_text, kExitCaption);
    EXPECT_EQ(seen.id, 77);
    EXPECT_EQ(seen.lines, std::vector<std::string>{kExitText});
    // Text and a 32-pixel icon beside each other, with room to spare.
    EXPECT_GT(seen.client.cx, font.text_width(kExitText, false) + 32);
    // Keeps the box from being needlessly wide: with an average character of 8 pixels the client
    // stays under the text width plus 96.
    EXPECT_LT(seen.client.cx, font.text_width(kExitText, false) + 32 + 8 * font.average_char_width());
    // Title bar along the top, client below it, both inside the frame.
    EXPECT_EQ(seen.frame.intersect(seen.title), seen.title);
    // Allows up to 4 pixels of border above the title bar.
    EXPECT_LE(seen.frame.top() - seen.title.top(), 4);
    EXPECT_LE(seen.client.top(), seen.title.y);
    EXPECT_EQ(seen.frame.intersect(seen.client), seen.client);
    // Two buttons of one size side by side at the bottom, centred as a row.
    EXPECT_EQ(seen.client.intersect(seen.yes), seen.yes);
    EXPECT_EQ(seen.client.intersect(seen.no), seen.no);
    EXPECT_EQ(seen.yes.y, seen.no.y);
    EXPECT_EQ(seen.yes.cx, seen.no.cx);
    EXPECT_LT(seen.yes.right(), seen.no.x);
    // With y pointing up, this puts the lower edge of the buttons in the bottom third of the
    // client.
    EXPECT_LT(seen.yes.y - seen.client.y, seen.client.cy / 3);
    const int left_room = seen.yes.x - seen.client.x;
    const int right_room = seen.client.right() - seen.no.right();
    // One pixel of difference is allowed because an odd remainder cannot be split evenly: 41 spare
    // pixels become 20 and 21.
    EXPECT_LE(std::abs(left_room - right_room), 1);
}

TEST_F(MessageBoxTest, ALongTextWrapsIntoSeveralLinesAndTheBoxGrowsUpward) {
    start_with_owner();
    const std::string text =
        "This message is much longer than one line of a message box should be, so the box breaks it between "
        "words into several lines.\nA line break in the text starts a new line.";
    int lines = 0;
    Rect box_area{};
    at_idle([&] {
        lines = static_cast<int>(dump_entry(box_client()).at("message_lines").size());
        box_area = screen_rect(box_client());
        key("Enter");
    });
    EXPECT_EQ(ask(MB_OK, client(), text.c_str()), MBID_OK);
    // The first sentence must wrap at least once, and the line break adds another line: 2 + 1 = 3.
    EXPECT_GE(lines, 3);
    // The division is done in integers: 3072 / 5 is 614, so the client may be at most 694 pixels
    // wide.
    EXPECT_LE(box_area.cx, 1024 * 3 / 5 + 80);
    // More than the bare height of the lines, since the button needs room as well.
    EXPECT_GT(box_area.cy, lines * wm().font().height());
}

}  // namespace
}  // namespace vwm::test
