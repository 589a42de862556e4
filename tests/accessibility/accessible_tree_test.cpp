// The bridge's view of the window tree, without a bus: object paths as
// clients send them back, and the tree a reader walks (every object found
// again from its parent at its index, parts under their windows, the focus
// on the highlighted menu item).
#include "accessibility/accessible_tree.h"

#include "controls/class_names.h"
#include "support/framed_client_fixture.h"

namespace vwm::test {
namespace {

using a11y::AccessibleTree;
using a11y::ObjectInfo;
using a11y::ObjectRef;

struct PathCase {
    const char* test_name;
    std::string path;
    std::optional<ObjectRef> ref;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.test_name;
}

class ObjectPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ObjectPathTest, OnlyPathsTheBridgeMakesAreRead) {
    EXPECT_EQ(a11y::parse_object_path(GetParam().path), GetParam().ref);
    if (GetParam().ref) {
        EXPECT_EQ(a11y::object_path(*GetParam().ref), GetParam().path);
    }
}

const std::string kPrefix = "/org/a11y/atspi/accessible/";

INSTANTIATE_TEST_SUITE_P(
    Paths, ObjectPathTest,
    ::testing::Values(PathCase{"Root", kPrefix + "root", ObjectRef{}},
                      PathCase{"Window", kPrefix + "12", ObjectRef{12, -1}},
                      PathCase{"Part", kPrefix + "12_3", ObjectRef{12, 3}},
                      PathCase{"LargestHandle", kPrefix + "4294967295", ObjectRef{0xFFFFFFFFu, -1}},
                      PathCase{"HandleTooLarge", kPrefix + "4294967296", std::nullopt},
                      PathCase{"LeadingZero", kPrefix + "012", std::nullopt},
                      PathCase{"ZeroHandle", kPrefix + "0", std::nullopt},
                      PathCase{"NegativePart", kPrefix + "12_-1", std::nullopt},
                      PathCase{"EmptyPart", kPrefix + "12_", std::nullopt},
                      PathCase{"TwoParts", kPrefix + "12_3_4", std::nullopt},
                      PathCase{"PartTooLarge", kPrefix + "12_65536", std::nullopt},
                      PathCase{"Letters", kPrefix + "12a", std::nullopt},
                      PathCase{"NoElement", kPrefix, std::nullopt},
                      PathCase{"OtherPrefix", "/org/a11y/atspi/cache", std::nullopt},
                      PathCase{"Empty", "", std::nullopt}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.test_name); });

constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_ICON | FCF_SIZEBORDER | FCF_MINMAX;

class AccessibleTreeTest : public FramedClientTest {
  protected:
    void SetUp() override { start_framed(FramedClient{kFlags, Rect{100, 120, 560, 420}, "Main", {}}); }
};

TEST_F(AccessibleTreeTest, EveryObjectIsFoundAgainFromItsParent) {
    AccessibleTree tree(wm());
    const std::vector<ObjectRef> all = tree.all();
    ASSERT_GT(all.size(), 20u);
    for (ObjectRef ref : all) {
        SCOPED_TRACE(a11y::object_path(ref));
        ASSERT_TRUE(tree.info(ref).has_value());
        EXPECT_TRUE(tree.info(ref)->exposed);
        const std::vector<ObjectRef> siblings = tree.children(tree.parent(ref));
        const int index = tree.index_in_parent(ref);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(siblings.size()));
        EXPECT_EQ(siblings[static_cast<std::size_t>(index)], ref);
    }
    // The title bar draws the title and is no object; its frame is.
    const HWND title_bar = wm().tree().child_by_id(frame(), controls::FID_TITLEBAR);
    EXPECT_EQ(std::count(all.begin(), all.end(), ObjectRef{title_bar, -1}), 0);
    const std::vector<ObjectRef> top_levels{ObjectRef{frame(), -1}};
    EXPECT_EQ(tree.children(ObjectRef{}), top_levels);
}

TEST_F(AccessibleTreeTest, ExtentsAreOnTheScreenOrRelativeToTheWindow) {
    AccessibleTree tree(wm());
    const HWND bar = wm().tree().child_by_id(frame(), controls::FID_MENU);
    const ScreenRect main_window = tree.extents(ObjectRef{frame(), -1}, false);
    EXPECT_EQ(main_window.x, 0);
    EXPECT_EQ(main_window.y, 0);
    EXPECT_EQ(main_window.width, 560);
    EXPECT_EQ(main_window.height, 420);
    // The bar lies at the top of the frame, y counted downward from it.
    const ScreenRect in_window = tree.extents(ObjectRef{bar, -1}, false);
    const Rect bar_rect = wm().tree().screen_rect(bar);
    EXPECT_EQ(in_window.x, bar_rect.x - 100);
    EXPECT_EQ(in_window.y, (120 + 420) - bar_rect.top());
    // The headless driver knows no host screen: "screen" is relative to the window too.
    const ScreenRect on_screen = tree.extents(ObjectRef{bar, -1}, true);
    EXPECT_EQ(on_screen.x, in_window.x);
    EXPECT_EQ(on_screen.y, in_window.y);
    // A part of a pull-down that is not open has no place.
    const std::vector<ObjectRef> items = tree.children(ObjectRef{bar, 0});
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(tree.extents(items.front(), true).width, 0);
}

TEST_F(AccessibleTreeTest, TheFocusFollowsTheHighlightedMenuItem) {
    AccessibleTree tree(wm());
    // The client has nothing to read: the reader's focus is on the frame.
    EXPECT_EQ(tree.focused(), (ObjectRef{frame(), -1}));
    const HWND bar = wm().tree().child_by_id(frame(), controls::FID_MENU);
    key("F10");
    run();
    const std::optional<ObjectRef> on_bar = tree.focused();
    ASSERT_TRUE(on_bar);
    EXPECT_EQ(on_bar->hwnd, bar);
    EXPECT_EQ(tree.info(*on_bar)->node.name, "File");
    const a11y::StateSet focusable = a11y::state_bit(a11y::atspi_state::Focusable);
    const a11y::StateSet focused = a11y::state_bit(a11y::atspi_state::Focused);
    // Down opens the pull-down: the keyboard is on its first item, a part under File.
    key("Down");
    run();
    const std::optional<ObjectRef> in_pulldown = tree.focused();
    ASSERT_TRUE(in_pulldown);
    EXPECT_EQ(in_pulldown->hwnd, bar);
    EXPECT_EQ(tree.parent(*in_pulldown), *on_bar);
    EXPECT_TRUE(tree.info(*in_pulldown)->states & focused);
    EXPECT_FALSE(tree.info(*on_bar)->states & focused);
    // Focusable whether it has the focus or not.
    EXPECT_TRUE(tree.info(*on_bar)->states & focusable);
    EXPECT_TRUE(tree.info(*in_pulldown)->states & focusable);
}

// One object for each item: an open pull-down is no object of its own; the
// File menu's items are, on the screen where the pull-down draws them, the
// focused one selected and focused. A host that keeps windows' places to
// itself (the headless driver, as a compositor) has them told in the
// frame's coordinates, below the bar.
TEST_F(AccessibleTreeTest, AnOpenPullDownsItemsAreTheMenusOwnWhereTheyAreDrawn) {
    AccessibleTree tree(wm());
    key("F10");
    key("Down");
    run();
    EXPECT_EQ(tree.children(ObjectRef{}), (std::vector<ObjectRef>{ObjectRef{frame(), -1}}));
    const std::vector<HWND> tops = wm().tree().top_level_windows();
    const auto pull_down = std::find_if(tops.begin(), tops.end(), [&](HWND h) { return h != frame(); });
    ASSERT_NE(pull_down, tops.end());
    const Rect placed = wm().tree().screen_rect(*pull_down);
    const ScreenRect drawn{placed.x - 100, (120 + 420) - placed.top(), placed.cx, placed.cy};

    const std::optional<ObjectRef> item = tree.focused();
    ASSERT_TRUE(item);
    const std::optional<ObjectInfo> info = tree.info(*item);
    ASSERT_TRUE(info);
    const a11y::StateSet want = a11y::state_bit(a11y::atspi_state::Showing) |
                                a11y::state_bit(a11y::atspi_state::Selected) |
                                a11y::state_bit(a11y::atspi_state::Focused);
    EXPECT_EQ(info->states & want, want);
    const HWND bar = wm().tree().child_by_id(frame(), controls::FID_MENU);
    const ScreenRect bar_seen = tree.extents(ObjectRef{bar, -1}, true);
    for (ObjectRef sibling : tree.children(tree.parent(*item))) {
        SCOPED_TRACE(a11y::object_path(sibling));
        const ScreenRect r = tree.extents(sibling, true);
        EXPECT_GT(r.height, 0);
        EXPECT_GE(r.x, drawn.x);
        EXPECT_GE(r.y, drawn.y);
        EXPECT_GE(r.y, bar_seen.y + bar_seen.height);
        EXPECT_LE(r.x + r.width, drawn.x + drawn.width);
        EXPECT_LE(r.y + r.height, drawn.y + drawn.height);
        EXPECT_TRUE(tree.info(sibling)->states & a11y::state_bit(a11y::atspi_state::Showing));
    }
    // Escape closes it: the items are there still, no longer on the screen.
    key("Escape");
    run();
    EXPECT_EQ(tree.extents(*item, true).width, 0);
    EXPECT_FALSE(tree.info(*item)->states & a11y::state_bit(a11y::atspi_state::Showing));
}

}  // namespace
}  // namespace vwm::test
