/*
 * Checks how VWM_ environment variables become a Settings value, and how VWM_FAIL becomes a plan
 * for making chosen calls fail. The Settings tests pass a map through parse, so they do not depend
 * on the environment of the test process. A refused value must give no result and an error that
 * names the setting. The FailList tests read the list syntax directly with parse_fail_list, and
 * the FailurePlan tests feed such rules to should_fail, which counts calls and so gives answers
 * that depend on call order.
 */
#include "automation/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vwm {
namespace {

// Stands in for the process environment: a variable missing from the map is unset, so each test
// sees only what it lists.
std::optional<Settings> parse(std::map<std::string, std::string> env, std::string* error) {
    return parse_settings(map_environment(std::move(env)), error);
}

TEST(Settings, DefaultsWhenNothingIsSet) {
    std::string error;
    const auto s = parse({}, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->driver, DriverKind::X11);
    EXPECT_EQ(s->screen, (Size{1024, 768}));
    // An unset scale tests false instead of reading as 1. The driver choice depends on this, since
    // setting a scale asks for an emulated screen.
    EXPECT_FALSE(s->scale);
    EXPECT_FALSE(s->font);
    EXPECT_FALSE(s->script);
    EXPECT_FALSE(s->trace);
    EXPECT_TRUE(s->fail.empty());
    EXPECT_FALSE(s->grab_keyboard);
}

// Emptiness is checked before the value's syntax: an empty VWM_SCREEN would otherwise fail as a
// malformed size, and an empty VWM_FAIL as a list with an empty name.
TEST(Settings, EmptyValuesCountAsUnset) {
    std::string error;
    const auto s =
        parse({{"VWM_DRIVER", ""}, {"VWM_SCREEN", ""}, {"VWM_SCRIPT", ""}, {"VWM_FAIL", ""}}, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->driver, DriverKind::X11);
    EXPECT_EQ(s->screen, kDefaultScreen);
    EXPECT_FALSE(s->script);
    EXPECT_TRUE(s->fail.empty());
}

TEST(Settings, ReadsEveryValue) {
    std::string error;
    const auto s = parse({{"VWM_DRIVER", "headless"},
                          {"VWM_SCREEN", "640x480"},
                          {"VWM_SCALE", "3"},
                          {"VWM_FONT", "DejaVu Sans:size=10"},
                          {"VWM_SCRIPT", "in put.txt"},
                          {"VWM_TRACE", "/tmp/trace.txt"},
                          {"VWM_FAIL", "WinGetMsg@2"},
                          {"VWM_GRAB", "1"}},
                         &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->driver, DriverKind::Headless);
    EXPECT_EQ(s->screen, (Size{640, 480}));
    EXPECT_EQ(s->scale, 3);
    EXPECT_EQ(s->font, "DejaVu Sans:size=10");
    EXPECT_EQ(s->script, "in put.txt");
    EXPECT_EQ(s->trace, "/tmp/trace.txt");
    // A rule holds the operation's index in kOperationNames and the call number, so "WinGetMsg@2"
    // means the second call.
    EXPECT_EQ(s->fail, (std::vector<FailRule>{{*operation_index("WinGetMsg"), 2}}));
    EXPECT_TRUE(s->grab_keyboard);
}

struct DriverCase {
    std::map<std::string, std::string> env;
    std::optional<DriverKind> expected;  // nullopt: refused
};

// The native display is the default: X where DISPLAY is set (even beside a
// Wayland display), Wayland where only WAYLAND_DISPLAY is; an emulated
// screen picks the host window with the emulated screen.
TEST(Settings, DriverChoice) {
    // Naming x11 or wayland together with VWM_SCREEN or VWM_SCALE is refused, while the same
    // settings without VWM_DRIVER select Sdl. An empty DISPLAY counts as unset and leaves the
    // choice to WAYLAND_DISPLAY. Driver names are case-sensitive, so "X11" is refused.
    const DriverCase cases[] = {
        {{{"DISPLAY", ":0"}}, DriverKind::X11},
        {{}, DriverKind::X11},
        {{{"DISPLAY", ":0"}, {"VWM_SCREEN", "800x600"}}, DriverKind::Sdl},
        {{{"DISPLAY", ":0"}, {"VWM_SCALE", "2"}}, DriverKind::Sdl},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, DriverKind::Wayland},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, DriverKind::Wayland},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, DriverKind::X11},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"VWM_SCALE", "2"}}, DriverKind::Sdl},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"VWM_DRIVER", "wayland"}},
         DriverKind::Wayland},
        {{{"VWM_DRIVER", "wayland"}, {"VWM_SCREEN", "800x600"}}, std::nullopt},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"VWM_SCREEN", "800x600"}}, DriverKind::Sdl},
        {{{"VWM_DRIVER", "wayland"}, {"VWM_SCALE", "2"}}, std::nullopt},
        {{{"VWM_DRIVER", "x11"}}, DriverKind::X11},
        {{{"VWM_DRIVER", "sdl"}}, DriverKind::Sdl},
        {{{"VWM_DRIVER", "headless"}, {"VWM_SCREEN", "640x480"}}, DriverKind::Headless},
        {{{"VWM_DRIVER", "x11"}, {"VWM_SCREEN", "800x600"}}, std::nullopt},
        {{{"VWM_DRIVER", "x11"}, {"VWM_SCALE", "2"}}, std::nullopt},
        {{{"VWM_DRIVER", "X11"}}, std::nullopt},
    };
    for (const DriverCase& c : cases) {
        std::string error;
        const auto s = parse(c.env, &error);
        SCOPED_TRACE(::testing::PrintToString(c.env));
        if (!c.expected) {
            EXPECT_FALSE(s);
            // Only the common prefix is checked, because a row may be refused for a bad name or
            // for a conflict between two settings.
            EXPECT_NE(error.find("VWM_"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->driver, *c.expected);
    }
}

// A text for VWM_SCREEN and the size it must give, or nullopt where it must be refused.
struct ScreenCase {
    const char* text;
    std::optional<Size> expected;
};

TEST(Settings, ScreenSizes) {
    // Each side may be 64 to 16384, both ends included, and the two sides are checked separately:
    // 64x16384 passes, 63x64 and 64x63 do not. Leading zeros are allowed and read as decimal.
    // Signs, spaces, exponents, a capital X and anything after the height are refused.
    const ScreenCase cases[] = {
        {"1024x768", Size{1024, 768}},
        {"64x64", Size{64, 64}},
        {"16384x16384", Size{16384, 16384}},
        {"64x16384", Size{64, 16384}},
        {"0640x0480", Size{640, 480}},
        {"63x64", std::nullopt},
        {"64x63", std::nullopt},
        {"16385x768", std::nullopt},
        {"1024x16385", std::nullopt},
        {"0x0", std::nullopt},
        {"1024", std::nullopt},
        {"1024x", std::nullopt},
        {"x768", std::nullopt},
        {"1024X768", std::nullopt},
        {"1024*768", std::nullopt},
        {"1024x768x32", std::nullopt},
        {"+1024x768", std::nullopt},
        {"-1024x768", std::nullopt},
        {"1024x-768", std::nullopt},
        {" 1024x768", std::nullopt},
        {"1024 x 768", std::nullopt},
        {"1024x768 ", std::nullopt},
        {"1e3x768", std::nullopt},
        {"0x400x300", std::nullopt},
        {"99999999999999999999x768", std::nullopt},
        {"4294968320x768", std::nullopt},  // 2^32 + 1024: would wrap to 1024
        {"big", std::nullopt},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto s = parse({{"VWM_SCREEN", c.text}}, &error);
        if (c.expected) {
            ASSERT_TRUE(s) << error;
            EXPECT_EQ(s->screen, *c.expected);
        } else {
            EXPECT_FALSE(s);
            // A refusal must name the setting, the expected form and the allowed range, so these
            // three texts have to change together with the parser's message.
            EXPECT_NE(error.find("VWM_SCREEN"), std::string::npos) << error;
            EXPECT_NE(error.find("WIDTHxHEIGHT"), std::string::npos) << error;
            EXPECT_NE(error.find("64 to 16384"), std::string::npos) << error;
        }
    }
}

// One setting with a value that must be refused.
struct BadValueCase {
    const char* name;
    const char* value;
    const char* accepted;  // part of the error that tells what is accepted
};

TEST(Settings, BadValuesNameTheSettingAndWhatIsAccepted) {
    // Values must match completely: "2x" and "1.5" are not cut down to a scale of 2 or 1, and
    // "yes" does not switch the grab on.
    const BadValueCase cases[] = {
        {"VWM_DRIVER", "SDL", "x11, wayland, sdl or headless"},
        {"VWM_DRIVER", "weston", "x11, wayland, sdl or headless"},
        {"VWM_DRIVER", "Wayland", "x11, wayland, sdl or headless"},
        {"VWM_SCALE", "0", "1 to 8"},
        {"VWM_SCALE", "9", "1 to 8"},
        {"VWM_SCALE", "1.5", "1 to 8"},
        {"VWM_SCALE", "-2", "1 to 8"},
        {"VWM_SCALE", "2x", "1 to 8"},
        {"VWM_GRAB", "yes", "1"},
        {"VWM_GRAB", "2", "1"},
        {"VWM_FAIL", "WinFoo", "OPERATION@N"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        std::string error;
        EXPECT_FALSE(parse({{c.name, c.value}}, &error));
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        // Searching for the raw value works because none of these values holds a character that
        // quoting would escape.
        EXPECT_NE(error.find(c.value), std::string::npos) << error;
        EXPECT_NE(error.find(c.accepted), std::string::npos) << error;
        // The whole error has to fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(Settings, BadValuesAreQuotedEscapedAndCut) {
    struct Case {
        const char* name;
        std::string value;
        std::string shown;
    };
    // The escape byte and the newline must appear as visible escapes. The 100000-character value
    // must be cut to 80 characters followed by three dots.
    const Case cases[] = {
        {"VWM_SCREEN", "\x1b[2J", "VWM_SCREEN=\"\\x1b[2J\""},
        {"VWM_DRIVER", "x\ny", "VWM_DRIVER=\"x\\ny\""},
        {"VWM_FAIL", std::string(100000, 'W'), "VWM_FAIL: \"" + std::string(80, 'W') + "...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parse({{c.name, c.value}}, &error));
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        // Bounds the whole message, so the long value cannot slip in a second time outside the
        // shortened quote.
        EXPECT_LT(error.size(), 400u);
        // No raw control character may remain anywhere in the message. The cast matters where char
        // is signed: bytes from 0x80 up would be negative there and fail the comparison.
        for (char ch : error)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error;
    }
}

TEST(Settings, ScaleAndGrabForms) {
    for (int scale = 1; scale <= 8; ++scale) {
        std::string error;
        const auto s = parse({{"VWM_SCALE", std::to_string(scale)}}, &error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->scale, scale);
    }
    std::string error;
    // "0" is an accepted way to say off, with the same result as leaving the variable unset.
    const auto off = parse({{"VWM_GRAB", "0"}}, &error);
    ASSERT_TRUE(off) << error;
    EXPECT_FALSE(off->grab_keyboard);
}

// Builds an expected rule. The name must be one of kOperationNames, since the lookup result is
// dereferenced unchecked. An nth of 0 stands for every call, which is what a name without "@N"
// means.
FailRule rule(const char* op, std::uint32_t nth) {
    return FailRule{*operation_index(op), nth};
}

TEST(FailList, AcceptedForms) {
    struct Case {
        const char* text;
        std::vector<FailRule> expected;
    };
    // The largest call number is 2147483647, which is 2^31 - 1. Rules keep the order of the list,
    // and naming an operation twice gives two rules instead of replacing the first.
    const Case cases[] = {
        {"WinTerminate", {rule("WinTerminate", 0)}},
        {"WinGetMsg@1", {rule("WinGetMsg", 1)}},
        {"WinGetMsg@2147483647", {rule("WinGetMsg", 2147483647)}},
        {"WinInitialize,WinDlgBox@3,WinDefDlgProc",
         {rule("WinInitialize", 0), rule("WinDlgBox", 3), rule("WinDefDlgProc", 0)}},
        {"WinPostMsg@2,WinPostMsg@5", {rule("WinPostMsg", 2), rule("WinPostMsg", 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto rules = parse_fail_list(c.text, &error);
        ASSERT_TRUE(rules) << error;
        EXPECT_EQ(*rules, c.expected);
    }
}

// A round trip through the table: the name is parsed to an index, and that index must lead back to
// the same name. An operation added to kOperationNames is covered without touching this test.
TEST(FailList, EveryOperationNameIsAccepted) {
    for (std::string_view name : kOperationNames) {
        std::string error;
        const auto rules = parse_fail_list(name, &error);
        ASSERT_TRUE(rules) << name << ": " << error;
        ASSERT_EQ(rules->size(), 1u);
        EXPECT_EQ(kOperationNames[rules->front().operation], name);
    }
}

TEST(FailList, Rejected) {
    struct Case {
        const char* text;
        const char* mentioned;  // what the error must point at
    };
    // Names are case-sensitive and spaces are not trimmed, so " WinTerminate" is quoted with its
    // space. Each comma needs a name on both sides. "@0" is refused even though 0 is the stored
    // mark for every call; that is written by leaving "@N" out. 2147483648 is one past the limit.
    const Case cases[] = {
        {"WinFoo", "\"WinFoo\""},
        {"wingetmsg", "\"wingetmsg\""},
        {"WinGetMsg,", "\"\""},
        {",WinGetMsg", "\"\""},
        {"WinGetMsg,,WinTerminate", "\"\""},
        {"WinGetMsg, WinTerminate", "\" WinTerminate\""},
        {"WinGetMsg@0", "WinGetMsg@0"},
        {"WinGetMsg@", "WinGetMsg@"},
        {"WinGetMsg@-1", "WinGetMsg@-1"},
        {"WinGetMsg@x", "WinGetMsg@x"},
        {"WinGetMsg@2@3", "WinGetMsg@2@3"},
        {"WinGetMsg@2147483648", "WinGetMsg@2147483648"},
        {"WinGetMsg@99999999999999999999", "WinGetMsg@99999999999999999999"},
        {"@3", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parse_fail_list(c.text, &error));
        EXPECT_NE(error.find("VWM_FAIL"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

TEST(FailurePlan, EveryCallOrOnlyTheNth) {
    // Rule 3 picks only the third WinGetMsg call, so five calls give false, false, true, false,
    // false. The 0 rule fails WinTerminate each time.
    FailurePlan plan({rule("WinGetMsg", 3), rule("WinTerminate", 0)});
    std::vector<bool> get_msg;
    for (int i = 0; i < 5; ++i) {
        get_msg.push_back(plan.should_fail("WinGetMsg"));
        // Calls of other operations do not advance WinGetMsg's count.
        EXPECT_FALSE(plan.should_fail("WinDispatchMsg"));
        EXPECT_TRUE(plan.should_fail("WinTerminate"));
    }
    EXPECT_EQ(get_msg, (std::vector<bool>{false, false, true, false, false}));
}

// Both rules are measured against the same running count of WinPostMsg calls: 4 means the fourth
// call overall, not the fourth after the first failure.
TEST(FailurePlan, SeveralCallNumbersForOneOperation) {
    FailurePlan plan({rule("WinPostMsg", 1), rule("WinPostMsg", 4)});
    std::vector<bool> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(plan.should_fail("WinPostMsg"));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true, false}));
}

TEST(FailurePlan, EmptyPlanAndUnknownNamesNeverFail) {
    FailurePlan empty;
    FailurePlan plan({rule("WinGetMsg", 0)});
    for (std::string_view name : kOperationNames)
        EXPECT_FALSE(empty.should_fail(name));
    // An unknown or wrongly cased name answers false instead of raising an error, so a misspelt
    // name at a call site would go unnoticed.
    EXPECT_FALSE(plan.should_fail("NotAnOperation"));
    EXPECT_FALSE(plan.should_fail("wingetmsg"));
    // Shows that the plan itself works, so the two refusals above come from the names.
    EXPECT_TRUE(plan.should_fail("WinGetMsg"));
}

}  // namespace
}  // namespace vwm
