// The system menu: its button, its commands, which of them apply, and the
// WM_SYSCOMMAND each posts to the frame.
#include "controls/class_names.h"
#include "controls/frame/window.h"
#include "menu_fixture.h"

namespace vwm::test {
namespace {

// Opens the system menu with its button or with Alt+Space, then checks the rows it offers and the
// WM_SYSCOMMAND that reaches the frame. Tests that look at frame messages call
// log_frame_messages() before any input, so that nothing is missed. Which rows are greyed depends
// on the frame's state, and one test sets that state directly to go through all three.
constexpr int kCloseRow = 6;
// Rows are counted with the separator, which is row 5 and so puts Close at 6.
constexpr int kRestoreRow = 0;

class SystemMenuTest : public MenuFixture {
  protected:
    // Gives one attribute for each row from top to bottom, separator included, so the result can
    // be compared position by position with a case's list.
    std::vector<int> pulldown_attributes() {
        std::vector<int> out;
        const auto entry = dump_entry(pulldown());
        for (const auto& item : entry["menu"]["items"])
            out.push_back(item["attribute"].get<int>());
        return out;
    }
};

TEST_F(SystemMenuTest, ClickOnTheButtonOpensTheWindowCommands) {
    const Point button = system_button_centre();
    click(button.x, button.y);
    settle();
    ASSERT_NE(pulldown(), 0u);
    // The item ids are the SC_ values themselves, the same values the later tests expect in
    // WM_SYSCOMMAND.
    EXPECT_EQ(pulldown_ids(), (std::vector<int>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
                                                kSeparator, SC_CLOSE}));
    std::vector<std::string> texts;
    // Held in a local so that the items stay alive while the loop walks through them.
    const auto entry = dump_entry(pulldown());
    for (const auto& item : entry["menu"]["items"])
        texts.push_back(item["text"]);
    // The tab in the last text divides the command from the key shown beside it.
    EXPECT_EQ(texts, (std::vector<std::string>{"~Restore", "~Move", "~Size", "Mi~nimize", "Ma~ximize", "",
                                               "~Close\tAlt+F4"}));
    EXPECT_EQ(screen_rect(pulldown()).top(), screen_rect(system_button()).y);
    EXPECT_EQ(wm().activation().active(), frame());
}

TEST_F(SystemMenuTest, CloseByMouseOrKeyboardPostsScCloseToTheFrame) {
    log_frame_messages();
    const Point button = system_button_centre();
    click(button.x, button.y);
    settle();
    const Point close = pulldown_item(kCloseRow);
    click(close.x, close.y);
    // Opens the menu a second time, which also shows that the frame outlived the first SC_CLOSE.
    key("Alt+Space");
    key("c");
    settle();
    const Expected sc_close{"frame", {frame(), WM_SYSCOMMAND, SC_CLOSE, kFromMenu}};
    // The same entry is expected twice, as mouse and keyboard must post identical messages.
    EXPECT_TRUE(check(frame_messages(WM_SYSCOMMAND), {sc_close, sc_close}));
    EXPECT_EQ(pulldown(), 0u);
    // The frame turns it into the client's WM_CLOSE; no WM_COMMAND is sent.
    EXPECT_EQ(messages(WM_CLOSE).size(), 2u);
    EXPECT_TRUE(messages(WM_COMMAND).empty());
}

TEST_F(SystemMenuTest, OnlyTheCommandsThatApplyToTheFrameStateAreEnabled) {
    constexpr int D = MIA_DISABLED;
    struct Case {
        controls::FrameState state;
        std::vector<int> attributes;  // Restore, Move, Size, Minimize, Maximize, separator, Close
    };
    // For a maximized frame, for example, Restore, Minimize and Close remain enabled, while Move,
    // Size and Maximize are greyed. The separator is disabled in every state.
    const Case cases[] = {
        {controls::FrameState::Normal, {D, 0, 0, 0, 0, D, 0}},
        {controls::FrameState::Maximized, {0, D, D, 0, D, D, 0}},
        {controls::FrameState::Minimized, {0, D, D, D, 0, D, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // Only the stored state is changed and the window keeps its size, so the test depends on
        // nothing but how the menu reads that state when it opens.
        controls::frame_extra(wm(), frame())->state = c.state;
        key("Alt+Space");
        settle();
        EXPECT_EQ(pulldown_attributes(), c.attributes);
        // The menu has to be gone before the next state is set, since the attributes are checked
        // on a freshly opened one.
        key("Escape");
        key("Escape");
        settle();
    }
    controls::frame_extra(wm(), frame())->state = controls::FrameState::Normal;
}

TEST_F(SystemMenuTest, DisabledCommandsSendNothing) {
    log_frame_messages();
    key("Alt+Space");
    key("r");  // Restore, greyed while the frame is normal
    settle();
    // A greyed mnemonic leaves the menu open, and the click on Restore below relies on that.
    EXPECT_NE(pulldown(), 0u);
    const Point restore = pulldown_item(kRestoreRow);
    click(restore.x, restore.y);
    settle();
    EXPECT_TRUE(frame_messages(WM_SYSCOMMAND).empty());
    EXPECT_NE(pulldown(), 0u);
}

TEST_F(SystemMenuTest, EachCommandCarriesItsScValue) {
    log_frame_messages(true);
    struct Case {
        const char* mnemonic;
        USHORT command;
    };
    for (const Case c :
         {Case{"x", SC_MAXIMIZE}, Case{"n", SC_MINIMIZE}, Case{"m", SC_MOVE}, Case{"s", SC_SIZE}}) {
        SCOPED_TRACE(c.mnemonic);
        // Leaves only the current command in the log, so each case expects a single message.
        clear_frame_log();
        key("Alt+Space");
        key(c.mnemonic);
        settle();
        EXPECT_TRUE(check(frame_messages(WM_SYSCOMMAND),
                          {{"frame", {frame(), WM_SYSCOMMAND, c.command, kFromMenu}}}));
    }
}

}  // namespace
}  // namespace vwm::test
