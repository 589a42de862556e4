// The window tree and the modal-loop stack on their own, without a window
// manager around them.
#include "core/window_tree.h"

#include <gtest/gtest.h>

#include "core/modal_loops.h"

namespace vwm {
namespace {

// Makes a window that belongs to no tree yet. The caller hands the pointer to WindowTree::add,
// which takes ownership and returns the handle.
std::unique_ptr<Window> window(Rect rect, ULONG style = WS_VISIBLE) {
    auto w = std::make_unique<Window>();
    w->rect = rect;
    w->style = style;
    return w;
}

TEST(WindowTree, PlacesWindowsAndAnswersForTheTree) {
    WindowTree tree(nullptr, Size{640, 480}, false);
    const HWND a = tree.add(window(Rect{100, 100, 200, 150}), HWND_DESKTOP, HWND_TOP);
    const HWND b = tree.add(window(Rect{300, 50, 100, 100}), HWND_DESKTOP, HWND_TOP);
    const HWND child = tree.add(window(Rect{10, 20, 50, 30}), a, HWND_TOP);
    const HWND grandchild = tree.add(window(Rect{5, 5, 10, 10}, WS_VISIBLE | WS_DISABLED), child, HWND_TOP);
    // The list runs from front to back. Both were added at HWND_TOP, so the later one, b, stands
    // first.
    EXPECT_EQ(tree.top_level_windows(), (std::vector<HWND>{b, a}));
    // Each rectangle is relative to its parent, so the origins add up: x is 100 + 10 + 5 = 115 and
    // y is 100 + 20 + 5 = 125.
    EXPECT_EQ(tree.screen_rect(grandchild), (Rect{115, 125, 10, 10}));
    // The child's origin on the screen is (100 + 10, 100 + 20), so that point maps to its own (0,
    // 0).
    EXPECT_EQ(tree.from_screen(child, Point{110, 120}), (Point{0, 0}));
    EXPECT_EQ(tree.top_level_of(grandchild), a);
    EXPECT_EQ(tree.top_level_of(HWND_DESKTOP), 0u);
    EXPECT_TRUE(tree.is_ancestor(a, grandchild));
    EXPECT_FALSE(tree.is_ancestor(b, grandchild));
    EXPECT_FALSE(tree.accepts_input(grandchild));
    EXPECT_TRUE(tree.accepts_input(child));

    // The grandchild keeps its own WS_VISIBLE bit, so is_showing has to take the ancestors into
    // account.
    tree.find(a)->style &= ~WS_VISIBLE;
    EXPECT_FALSE(tree.is_showing(grandchild)) << "a hidden ancestor hides it";
    EXPECT_TRUE(tree.is_showing(b));

    // restack_changes asks without moving anything: b is already on top, so nothing would change,
    // while a would move.
    EXPECT_FALSE(tree.restack_changes(b, HWND_TOP));
    EXPECT_TRUE(tree.restack_changes(a, HWND_TOP));
    EXPECT_TRUE(tree.restack(a, HWND_TOP));
    EXPECT_EQ(tree.top_level_windows(), (std::vector<HWND>{a, b}));
    EXPECT_TRUE(tree.restack(a, b));  // behind b
    EXPECT_EQ(tree.top_level_windows(), (std::vector<HWND>{b, a}));

    std::vector<HWND> all;
    tree.subtree(a, all);
    // A window comes before its descendants in the list.
    EXPECT_EQ(all, (std::vector<HWND>{a, child, grandchild}));

    // A handle is never given out twice, even after its window is gone.
    tree.detach(b);
    // The window is first taken out of its parent's order with detach, then its handle is dropped
    // with erase.
    tree.erase(b);
    EXPECT_EQ(tree.find(b), nullptr);
    const HWND c = tree.add(window(Rect{0, 0, 1, 1}), HWND_DESKTOP, HWND_BOTTOM);
    EXPECT_NE(c, b);
    EXPECT_EQ(tree.top_level_windows(), (std::vector<HWND>{a, c}));
    EXPECT_EQ(tree.add(window(Rect{}), 0xDEAD, HWND_TOP), 0u) << "no such parent";
}

TEST(ModalLoops, EndInnermostFirstAndForgetTheirWindows) {
    ModalLoops loops;
    // push returns a token that pop and ended take later, while end and forget go by window
    // handle.
    const std::size_t outer = loops.push(0x10001);
    const std::size_t inner = loops.push(0x10002);
    EXPECT_EQ(loops.innermost_window(), 0x10002u);
    // A loop can be ended while another runs inside it. Its result 7 is kept, and the refused
    // second call with 8 does not replace it, as pop(outer) shows below.
    EXPECT_TRUE(loops.end(0x10001, 7));
    EXPECT_FALSE(loops.end(0x10001, 8)) << "already ended";
    EXPECT_FALSE(loops.innermost_ended()) << "the outer loop waits for the inner one";
    EXPECT_EQ(loops.running_windows(), std::vector<HWND>{0x10002});
    // Forgetting a window ends its loop with DID_ERROR, since no real result can come any more.
    // That in turn lets the outer loop finish.
    loops.forget(0x10002);
    EXPECT_TRUE(loops.innermost_ended());
    EXPECT_EQ(loops.pop(inner), DID_ERROR);
    EXPECT_TRUE(loops.ended(outer));
    EXPECT_EQ(loops.pop(outer), 7);
    EXPECT_TRUE(loops.empty());
}

}  // namespace
}  // namespace vwm
