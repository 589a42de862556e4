// WC_STATIC: text placed by its DT_ flags, icons from pointer resources
// (nothing for a missing or malformed one), and no answer to input.
#include "controls/static/control.h"
#include "dialog_fixture.h"
#include "gfx/system_colors.h"
#include "template_bytes.h"

namespace vwm::test {
namespace {

constexpr USHORT kTestId = 400;
constexpr USHORT kLeft = 1, kCentre = 2, kRight = 3, kMissingIcon = 4, kBrokenIcon = 5, kGoodIcon = 6;
constexpr USHORT kBrokenPointerId = 556;

// Builds the three bytes that name a pointer resource: the mark 0xFF, then the id with its low
// byte first. 999 is 0x03E7 and gives FF E7 03. The string is made from a list of characters, so
// the zero high byte of id 100 is kept as part of it.
std::string icon_text(USHORT id) {
    return std::string{static_cast<char>(0xFF), static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)};
}

// The three texts have the same left edge and width, so only their alignment flags can set their
// ink apart. The three icons are alike in size and style and differ in the resource: one absent,
// one malformed, one usable.
std::vector<std::uint8_t> statics() {
    const ULONG text = WS_VISIBLE | SS_TEXT | DT_VCENTER;
    return dialog_template_bytes({
        {WC_FRAME,
         "Statics",
         WS_VISIBLE | FS_DLGBORDER | FS_SCREENALIGN,
         40,
         40,
         200,
         100,
         kTestId,
         6,
         {FCF_TITLEBAR, 0, 0, 0}},
        {WC_STATIC, "Left", text | DT_LEFT, 10, 80, 150, 10, kLeft, 0, {}},
        {WC_STATIC, "Centre", text | DT_CENTER, 10, 66, 150, 10, kCentre, 0, {}},
        {WC_STATIC, "Right", text | DT_RIGHT, 10, 52, 150, 10, kRight, 0, {}},
        {WC_STATIC, icon_text(999), WS_VISIBLE | SS_ICON, 10, 10, 40, 30, kMissingIcon, 0, {}},
        {WC_STATIC, icon_text(kBrokenPointerId), WS_VISIBLE | SS_ICON, 60, 10, 40, 30, kBrokenIcon, 0, {}},
        {WC_STATIC, icon_text(100), WS_VISIBLE | SS_ICON, 110, 10, 40, 30, kGoodIcon, 0, {}},
    });
}

struct Ink {
    int left = 0, right = 0, count = 0;  // right exclusive
};

Ink ink_in(const gfx::Framebuffer& fb, Rect r) {
    // Starts inside out, with left at the right edge, so the first drawn pixel sets both. If
    // nothing is drawn they stay that way, and count must be checked before left and right are
    // used.
    Ink ink{r.right(), r.x, 0};
    for (int y = r.y; y < r.top(); ++y) {
        for (int x = r.x; x < r.right(); ++x) {
            if (fb.pixel(x, y) == gfx::sys_color(gfx::SysColor::DialogBackground))
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            // One past the pixel, to keep right exclusive: ink in columns 12 to 15 gives left 12
            // and right 16.
            ink.right = std::max(ink.right, x + 1);
        }
    }
    return ink;
}

class StaticControlTest : public DialogTest {
  protected:
    // The base class is set up first, then the window manager is started with a resource table
    // that also holds the malformed pointer. The resources are kept in a member so that they
    // outlast this function, as the tests load from them later.
    void SetUp() override {
        DialogTest::SetUp();
        const std::vector<std::uint8_t> garbage = {'B', 'A', 1, 2, 3, 4, 5, 6, 7, 8};
        resources_ = std::make_unique<HandMadeResources>(
            kTestId, statics(),
            std::vector<res::ResourceData>{{res::RT_POINTER, kBrokenPointerId, {}, garbage}});
        start_with_owner(Size{1024, 768}, Rect{204, 192, 614, 384}, resources_->table());
    }
    std::unique_ptr<HandMadeResources> resources_;
};

TEST_F(StaticControlTest, TextStandsWhereItsAlignmentFlagsSay) {
    std::map<USHORT, Ink> ink;
    std::map<USHORT, Rect> rect;
    at_idle([&] {
        // Measured while the dialog is open; Escape then ends it through the default procedure.
        for (USHORT id : {kLeft, kCentre, kRight}) {
            rect[id] = screen_rect(control(id, kTestId));
            ink[id] = ink_in(wm().framebuffer(), rect[id]);
        }
        key("Escape");
    });
    open_dialog(kTestId, default_only_proc);
    // Stops the test if a text has drawn nothing, because its bounds would then be the inside-out
    // starting values.
    for (USHORT id : {kLeft, kCentre, kRight})
        ASSERT_GT(ink[id].count, 0) << id;
    EXPECT_LE(ink[kLeft].left - rect[kLeft].x, 2);
    EXPECT_LE(rect[kRight].right() - ink[kRight].right, 2);
    // left + right is twice the middle of the ink, compared with twice the middle of the
    // rectangle; the tolerance of 2 amounts to one pixel.
    EXPECT_NEAR(ink[kCentre].left + ink[kCentre].right, 2 * rect[kCentre].x + rect[kCentre].cx, 2);
    EXPECT_GT(ink[kCentre].left - rect[kCentre].x, 20) << "a short centred text is well in from the edges";
}

TEST_F(StaticControlTest, IconsThatCannotBeLoadedDrawNothing) {
    std::map<USHORT, int> inked;
    at_idle([&] {
        for (USHORT id : {kMissingIcon, kBrokenIcon, kGoodIcon}) {
            inked[id] = ink_in(wm().framebuffer(), screen_rect(control(id, kTestId))).count;
        }
        key("Escape");
    });
    open_dialog(kTestId, default_only_proc);
    EXPECT_EQ(inked[kMissingIcon], 0);
    EXPECT_EQ(inked[kBrokenIcon], 0);
    // The counterpart to the two zeros: it proves that a drawn icon is seen by this measurement.
    // 32 x 32 is 1024 pixels, and those that match the background are not counted, so the limit is
    // well below that.
    EXPECT_GT(inked[kGoodIcon], 500) << "the program's icon, 32 x 32";
}

TEST_F(StaticControlTest, ADumpNamesAnIconStaticsResourceNotItsBytes) {
    std::map<USHORT, nlohmann::ordered_json> entries;
    at_idle([&] {
        for (USHORT id : {kLeft, kMissingIcon, kBrokenIcon, kGoodIcon})
            entries[id] = dump_entry(control(id, kTestId));
        key("Escape");
    });
    open_dialog(kTestId, default_only_proc);
    EXPECT_EQ(entries[kLeft].value("text", ""), "Left");
    EXPECT_FALSE(entries[kLeft].contains("icon"));
    const std::pair<USHORT, int> icons[] = {
        {kMissingIcon, 999}, {kBrokenIcon, kBrokenPointerId}, {kGoodIcon, 100}};
    for (const auto& [id, resource] : icons) {
        SCOPED_TRACE(id);
        // The fallback -1 is no resource id, so a missing "icon" entry fails the comparison.
        EXPECT_EQ(entries[id].value("icon", -1), resource);
        EXPECT_FALSE(entries[id].contains("text")) << entries[id].dump();
    }
    // The fallbacks here and in the next check are the opposite of what is expected, so an absent
    // "has_icon" fails both.
    EXPECT_TRUE(entries[kGoodIcon].value("has_icon", false));
    EXPECT_FALSE(entries[kMissingIcon].value("has_icon", true));
}

TEST_F(StaticControlTest, ClicksOnStaticsSendNothing) {
    at_idle([&] {
        log().clear();
        for (USHORT id : {kLeft, kGoodIcon}) {
            const Point c = centre_of_control(id);
            click(c.x, c.y);
        }
        key("Escape");
    });
    // DID_CANCEL shows that the dialog stayed open through the clicks and was ended by Escape.
    EXPECT_EQ(open_dialog(kTestId, default_only_proc), DID_CANCEL);
    const std::vector<Entry> commands = dialog_messages(log(), WM_COMMAND);
    // The log was cleared before the clicks, so one command in all means that they added none.
    ASSERT_EQ(commands.size(), 1u) << "only Escape's";
    EXPECT_EQ(commands[0].fields.at(2), Value(DID_CANCEL));
    EXPECT_TRUE(dialog_messages(log(), WM_CONTROL).empty());
}

TEST(IconPlaceTest, NaturalSizeCentredOrShrunkToFitKeepingItsShape) {
    struct Case {
        Rect box;
        Size natural;
        Rect expected;
    };
    // An icon that fits keeps its size: 32 in 40 leaves 4 on each side. In the 35 x 28 box the
    // height decides, giving 28 x 28, and the spare 7 columns are halved downwards to 3, so x is
    // 10 + 3 = 13. In the 16 x 64 box the width decides, and y is (64 - 16) / 2 = 24. A zero width
    // in the box or the icon gives an empty rectangle.
    const std::vector<Case> cases = {
        {{0, 0, 40, 40}, {32, 32}, {4, 4, 32, 32}},
        {{10, 20, 35, 28}, {32, 32}, {13, 20, 28, 28}},
        {{0, 0, 16, 64}, {32, 32}, {0, 24, 16, 16}},
        {{0, 0, 64, 16}, {32, 16}, {16, 0, 32, 16}},
        {{0, 0, 0, 10}, {32, 32}, {}},
        {{0, 0, 10, 10}, {0, 32}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controls::icon_place(c.box, c.natural), c.expected);
    }
}

TEST(IconReferenceTest, OnlyTheMarkAndTwoBytesNameAPointer) {
    EXPECT_EQ(controls::icon_reference(icon_text(100)), std::optional<USHORT>(100));
    // The two bytes differ, so reading them in the wrong order would give 0x3412 and fail.
    EXPECT_EQ(controls::icon_reference(icon_text(0x1234)), std::optional<USHORT>(0x1234));
    // Three characters long like a true reference, but without the mark, so it stays ordinary
    // text. The next two have the mark and are refused for being one byte too short and one too
    // long.
    EXPECT_EQ(controls::icon_reference("100"), std::nullopt);
    EXPECT_EQ(controls::icon_reference(icon_text(100).substr(0, 2)), std::nullopt);
    EXPECT_EQ(controls::icon_reference(icon_text(100) + "x"), std::nullopt);
}

}  // namespace
}  // namespace vwm::test
