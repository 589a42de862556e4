// A person's session with VANTREL on sway, by keys (wtype) and clicks (a
// pointer in the seat): what the output shows of the main window, its
// pull-down, About and the exit question, against what the headless driver
// draws for the same input, also after the compositor moved the window.
#include <gtest/gtest.h>

#include <algorithm>

#include "wayland_window_fixture.h"

namespace vwm::test {
namespace {

// A person's session by keys and clicks: the main window, the File menu
// (a popup standing under its menu bar item), the exit question and About
// (toplevels of their own), each showing exactly what the headless driver
// draws for the same input, and the exit question's Yes ending the run.
TEST_F(WaylandWindowTest, ASessionLooksAsTheHeadlessDriverDrawsIt) {
    std::string why;
    const auto found = file_item(&why);
    ASSERT_TRUE(found) << why;
    const Point file = *found;  // image coordinates on the headless screen
    std::vector<std::string> steps = {"wait", "shot main"};
    for (const auto& step : open_file_menu(file))
        steps.push_back(step);
    steps.insert(steps.end(), {"shot file_menu", "key Escape", "key Escape", "key Alt+H", "key a",
                               "shot about", "key Enter", "key Alt+F4", "shot exit_question", "key y"});
    const Reference ref = headless(steps);
    ASSERT_EQ(ref.run.exit_status, 1) << ref.run.standard_error;

    ASSERT_TRUE(s_.start("session")) << s_.stderr_text();
    // Where the headless run has the main window, and how far sway put it from there.
    const Rect main_ref = ref.frame("main");
    ASSERT_EQ((Size{s_.main.rect.cx, s_.main.rect.cy}), (Size{main_ref.cx, main_ref.cy}));
    const Point shift{s_.main.rect.x - main_ref.x, s_.main.rect.y - main_ref.y};

    EXPECT_TRUE(s_.shows(s_.main.rect, ref.picture("main", main_ref), "main"));

    // Then the pointer goes aside, in both runs: sway draws it into the output.
    ASSERT_TRUE(s_.desktop->click_at(Point{file.x + shift.x, file.y + shift.y}));
    ASSERT_TRUE(s_.desktop->pointer().move_to(kWidth - 1, kHeight - 1));
    std::vector<nlohmann::json> popups;
    const nlohmann::json menu_dump = ref.dump("file_menu");
    for (const auto& w : menu_dump["desktop"]["children"]) {
        if (w["visible"].get<bool>() && w["class"] == "WC_MENU")
            popups.push_back(w);
    }
    ASSERT_EQ(popups.size(), 1u) << "the headless run shows one pull-down";
    const Rect popup_ref = image_rect(popups[0], kHeight);
    const Rect popup_here{popup_ref.x + shift.x, popup_ref.y + shift.y, popup_ref.cx, popup_ref.cy};
    EXPECT_TRUE(s_.shows(popup_here, ref.picture("file_menu", popup_ref), "file_menu"))
        << "the pull-down stands where the headless driver draws it beside the main window";
    EXPECT_TRUE(s_.shows(s_.main.rect, ref.picture("file_menu", main_ref), "file_menu_main"));
    EXPECT_EQ(s_.desktop->toplevels_of(VANTREL_APP_ID).size(), 1u) << "a popup is no toplevel";

    ASSERT_TRUE(s_.desktop->keys({"Escape", "Escape"}));
    ASSERT_TRUE(s_.desktop->type({"-M", "alt", "h", "-m", "alt", "a"}));
    const auto about = s_.wait_count(2);
    ASSERT_TRUE(about) << s_.desktop->describe();
    const Toplevel* box = find_titled(*about, "About");
    ASSERT_NE(box, nullptr) << s_.desktop->describe();
    EXPECT_EQ(box->app_id, VANTREL_APP_ID);
    EXPECT_TRUE(box->floating) << "sway floats a dialog";
    const Rect about_ref = ref.frame("about", "About");
    EXPECT_EQ((Size{box->rect.cx, box->rect.cy}), (Size{about_ref.cx, about_ref.cy}));
    EXPECT_TRUE(s_.shows(box->rect, ref.picture("about", about_ref), "about"));

    ASSERT_TRUE(s_.desktop->keys({"Return"}));
    ASSERT_TRUE(s_.wait_count(1)) << "About did not close\n" << s_.desktop->describe();
    ASSERT_TRUE(s_.desktop->type({"-M", "alt", "-k", "F4", "-m", "alt"}));
    const auto asked = s_.wait_count(2);
    ASSERT_TRUE(asked) << s_.desktop->describe();
    const Toplevel* question = find_titled(*asked, "Exit Dialog");
    ASSERT_NE(question, nullptr) << s_.desktop->describe();
    const Rect question_ref = ref.frame("exit_question", "Exit Dialog");
    EXPECT_TRUE(s_.shows(question->rect, ref.picture("exit_question", question_ref), "exit_question"));
    ASSERT_TRUE(s_.desktop->type({"y"}));
    const auto status = s_.vantrel.wait_for_exit(20);
    ASSERT_TRUE(status) << "VANTREL did not end after Yes";
    EXPECT_EQ(*status, 1) << s_.stderr_text();
}

// The compositor moves the main window: a click on the File menu where it
// now stands opens the pull-down, under the menu bar there, exactly as the
// headless driver draws it beside the main window.
TEST_F(WaylandWindowTest, AfterTheCompositorsMoveClicksAndPopupsFollowTheWindow) {
    std::string why;
    const auto found = file_item(&why);
    ASSERT_TRUE(found) << why;
    const Point file = *found;
    std::vector<std::string> steps = {"wait", "shot main"};
    for (const auto& step : open_file_menu(file))
        steps.push_back(step);
    steps.push_back("shot file_menu");
    const Reference ref = headless(steps);
    const Rect main_ref = ref.frame("file_menu");

    ASSERT_TRUE(s_.start("moved")) << s_.stderr_text();
    ASSERT_TRUE(s_.desktop->command("[con_id=" + std::to_string(s_.main.id) + "] move position 100 60"));
    const auto moved = s_.desktop->wait_for(VANTREL_APP_ID, [](const auto& list) {
        return list.size() == 1 && list[0].rect.x == 100 && list[0].rect.y == 60;
    });
    ASSERT_TRUE(moved) << s_.desktop->describe();
    const Rect here = (*moved)[0].rect;
    const Point shift{here.x - main_ref.x, here.y - main_ref.y};
    // The tree has the move at once; the output and the pointer once sway
    // has carried it out.
    ASSERT_TRUE(s_.shows(here, ref.picture("main", main_ref), "moved_main"));
    ASSERT_TRUE(s_.desktop->click_at(Point{file.x + shift.x, file.y + shift.y}));
    ASSERT_TRUE(s_.desktop->pointer().move_to(kWidth - 1, kHeight - 1));
    const nlohmann::json dump = ref.dump("file_menu");
    const auto popup = std::find_if(dump["desktop"]["children"].begin(), dump["desktop"]["children"].end(),
                                    [](const auto& w) { return w["class"] == "WC_MENU"; });
    ASSERT_NE(popup, dump["desktop"]["children"].end()) << "the headless run shows a pull-down";
    const Rect popup_ref = image_rect(*popup, kHeight);
    EXPECT_TRUE(s_.shows(Rect{popup_ref.x + shift.x, popup_ref.y + shift.y, popup_ref.cx, popup_ref.cy},
                         ref.picture("file_menu", popup_ref), "moved_file_menu"));
}

}  // namespace
}  // namespace vwm::test
