// The menu bar as loaded from the program's template: its items, their
// texts, styles and attributes, and mnemonics unique within each level.
#include <set>

#include "menu_fixture.h"

namespace vwm::test {
namespace {

using MenuTemplateTest = MenuFixture;

// Reads the menu bar's dump as JSON and compares its items with what the template should give. A
// mnemonic is the character after the first tilde, or a null character when there is no tilde or
// nothing follows it. These are joined into one string per level, so a missing or changed mnemonic
// shows up as a different string. The second test sorts the pull-down items into separators,
// greyed and enabled ones.
char mnemonic(const std::string& text) {
    const auto tilde = text.find('~');
    return tilde == std::string::npos || tilde + 1 >= text.size() ? '\0' : text[tilde + 1];
}

// The mnemonics of one level in item order, separators left out.
std::string mnemonics(const nlohmann::ordered_json& items) {
    std::string out;
    for (const auto& item : items) {
        // A separator has an empty text and would add a null character to the string.
        if (item["style"].get<int>() & MIS_SEPARATOR)
            continue;
        out += mnemonic(item["text"].get<std::string>());
    }
    return out;
}

TEST_F(MenuTemplateTest, MnemonicsAreUniqueWithinEachLevel) {
    const auto bar = dump_entry(menu_bar())["menu"]["items"];
    ASSERT_EQ(bar.size(), 2u);
    struct Level {
        const char* name;
        nlohmann::ordered_json items;
        std::string expected;
    };
    // The expected strings keep the case of the item texts: "NOSaE" stands for the five text items
    // among File's seven rows.
    const Level levels[] = {
        {"bar", bar, "FH"},
        {"File", bar[0]["pulldown"], "NOSaE"},
        {"Help", bar[1]["pulldown"], "HEKiA"},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.name);
        const std::string found = mnemonics(level.items);
        EXPECT_EQ(found, level.expected);
        // Letters are folded to lower case first, so "a" and "A" count as a clash. Five distinct
        // letters give a set of five; a duplicate would make it smaller than the string.
        std::set<char> lower;
        for (char c : found)
            lower.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        EXPECT_EQ(lower.size(), found.size());
    }
}

TEST_F(MenuTemplateTest, OnlyExitAndAboutAreEnabledTextItems) {
    const auto bar = dump_entry(menu_bar())["menu"]["items"];
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0]["id"], kFile);
    EXPECT_EQ(bar[0]["style"], MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(bar[1]["id"], kHelp);
    std::vector<int> enabled;
    int separators = 0;
    int greyed = 0;
    for (const auto& pulldown : {bar[0]["pulldown"], bar[1]["pulldown"]}) {
        for (const auto& item : pulldown) {
            const bool disabled = item["attribute"].get<int>() & MIA_DISABLED;
            // Tested before the disabled flag, because separators are disabled as well and would
            // otherwise be counted as greyed items.
            if (item["style"].get<int>() & MIS_SEPARATOR) {
                ++separators;
                EXPECT_TRUE(disabled);
                EXPECT_EQ(item["text"], "");
            } else if (disabled) {
                ++greyed;
                EXPECT_FALSE(item["text"].get<std::string>().empty());
            } else {
                enabled.push_back(item["id"].get<int>());
            }
        }
    }
    EXPECT_EQ(enabled, (std::vector<int>{kExit, kAbout}));
    // The counts cover both pull-downs: File has 4 greyed items, 2 separators and Exit, Help has 4
    // greyed items, 1 separator and About, 13 rows together.
    EXPECT_EQ(greyed, 8);
    EXPECT_EQ(separators, 3);
    EXPECT_EQ(bar[1]["pulldown"][kHelpAboutRow]["text"], "~About...");
}

}  // namespace
}  // namespace vwm::test
