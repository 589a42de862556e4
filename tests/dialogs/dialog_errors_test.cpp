// Bad input to the dialog box: arguments it cannot use and templates that
// are malformed or describe no dialog. Each gets 0xFFFF, shows nothing,
// never calls the dialog procedure and leaves the owner as it was; what is
// wrong with a template is said once, with the dialog's id.
#include "dialog_fixture.h"
#include "support/case_name.h"
#include "template_bytes.h"

namespace vwm::test {
namespace {

// The number is repeated as text in the expected messages ("id 77"), so the two have to change
// together.
constexpr USHORT kTestId = 77;

// The child count is taken as given, not derived from the items that follow, which lets a template
// claim more than it has. In the tests' bodies the plain name frame() means the fixture's member
// instead, as class scope is searched first.
TemplateItem frame(std::uint16_t children) {
    return TemplateItem{WC_FRAME,
                        "Bad",
                        WS_VISIBLE | FS_DLGBORDER | FS_SCREENALIGN,
                        10,
                        10,
                        100,
                        60,
                        kTestId,
                        children,
                        {FCF_TITLEBAR, 0, 0, 0}};
}

// A valid item that the bad cases alter in one field. Its size of 40 by 12 reappears in the
// messages about negative sizes.
TemplateItem button() {
    return TemplateItem{WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP, 10, 10, 40, 12, 1, 0, {}};
}

struct BadTemplate {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string said;  // the loader's line on standard error
};

// Overwrites the length in the first two bytes, low byte first: 125 becomes 0x7D, 0x00. It works
// on a copy, so the good template stays usable for other cases; the bytes must number at least
// two.
std::vector<std::uint8_t> with_length(std::vector<std::uint8_t> b, std::uint16_t length) {
    b[0] = static_cast<std::uint8_t>(length & 0xFF);
    b[1] = static_cast<std::uint8_t>(length >> 8);
    return b;
}

std::vector<BadTemplate> bad_templates() {
    // Comes to 85 bytes, the length quoted when its items are cut off. Adding 40 gives the 125 of
    // the case before it. Longer titles or further control data would change these numbers in the
    // expected messages.
    const auto good = dialog_template_bytes({frame(1), button()});
    TemplateItem unknown = button();
    unknown.class_number = 42;
    // It claims one child, as a frame would, so that its class is the only thing wrong with it.
    TemplateItem static_first{WC_STATIC, "Hi", WS_VISIBLE | SS_TEXT, 0, 0, 40, 8, 5, 1, {}};
    TemplateItem no_width = button();
    no_width.cx = -40;
    TemplateItem no_height = button();
    no_height.cy = -1;
    const std::string dialog = "vantrel: resource RT_DIALOG (4) id 77: ";
    // Used where the message names an offset. A wrong first item and an unknown class are reported
    // without one and take only the shorter prefix.
    const std::string bad = dialog + "dialog template bad at byte ";
    return {
        {"empty", {}, bad + "0: dialog template header truncated"},
        {"header cut short", {good.begin(), good.begin() + 9}, bad + "8: dialog template header truncated"},
        {"length beyond the bytes", with_length(good, static_cast<std::uint16_t>(good.size() + 40)),
         bad + "0: dialog template length 125 does not fit the resource"},
        {"items cut off",
         {good.begin(), good.begin() + 30},
         bad + "0: dialog template length 85 does not fit the resource"},
        {"more children than items", dialog_template_bytes({frame(3), button()}),
         bad + "74: dialog item 2 runs past the end of the template"},
        {"first item no frame", dialog_template_bytes({static_first, button()}),
         dialog + "dialog template's first item is not a frame"},
        {"unknown class", dialog_template_bytes({frame(1), unknown}),
         dialog + "dialog item 1 names class number 42, which no window class answers to"},
        {"negative width", dialog_template_bytes({frame(1), no_width}),
         bad + "64: dialog item 1 has a negative size (-40 by 12)"},
        {"negative height", dialog_template_bytes({frame(1), no_height}),
         bad + "66: dialog item 1 has a negative size (40 by -1)"},
    };
}

class BadTemplateTest : public DialogTest, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(BadTemplateTest, FailsWithoutAWindow) {
    HandMadeResources resources(kTestId, GetParam().bytes);
    start_with_owner(Size{1024, 768}, Rect{204, 192, 614, 384}, resources.table());
    // The whole list is kept, not just its length, so a failed attempt may not change the order of
    // the windows either.
    const auto windows = wm().tree().top_level_windows();
    ::testing::internal::CaptureStderr();
    // Two attempts, because the complaint is to appear only once: the captured text must be
    // exactly one line although the dialog was asked for twice. No key is queued, as no dialog
    // should ever wait for one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(open_dialog(kTestId), DID_ERROR);
        EXPECT_EQ(wm().tree().top_level_windows(), windows);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().said + "\n");
    // An empty list means the dialog procedure was not called even for the earliest messages of
    // window creation.
    EXPECT_TRUE(log().only({"dlg"}).empty());
    // The owner must still be enabled and active: failure may not leave it as it would be under an
    // open dialog.
    EXPECT_FALSE(wm().find(frame())->disabled());
    EXPECT_EQ(wm().activation().active(), frame());
}

INSTANTIATE_TEST_SUITE_P(Templates, BadTemplateTest, ::testing::ValuesIn(bad_templates()), CaseNamed{});

TEST_F(DialogTest, ArgumentsItCannotUseFail) {
    start_with_owner();
    struct Case {
        const char* name;
        HWND parent;
        HWND owner;
        PFNWP proc;
        HMODULE module;
        USHORT id;
    };
    // Each row departs from the working call in open_dialog by a single argument, so the failure
    // can be put down to that one. The id 100 does exist, but not as a dialog template, whereas
    // 901 stands for a template that is not there.
    const std::vector<Case> cases = {
        {"no procedure", HWND_DESKTOP, client(), nullptr, 0, kAboutId},
        {"another module", HWND_DESKTOP, client(), about_like_proc, 1, kAboutId},
        {"no such template", HWND_DESKTOP, client(), about_like_proc, 0, 901},
        {"a menu's id", HWND_DESKTOP, client(), about_like_proc, 0, 100},
        {"bad parent", 0xDEAD, client(), about_like_proc, 0, kAboutId},
        {"bad owner", HWND_DESKTOP, 0xBEEF, about_like_proc, 0, kAboutId},
    };
    const auto windows = wm().tree().top_level_windows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(controls::dialog_box(wm(), c.parent, c.owner, c.proc, c.module, c.id, nullptr), DID_ERROR);
        EXPECT_EQ(wm().tree().top_level_windows(), windows);
    }
    // Checked once after the loop, since an entry from any of the cases would still be in the log.
    EXPECT_TRUE(log().only({"dlg"}).empty());
}

}  // namespace
}  // namespace vwm::test
