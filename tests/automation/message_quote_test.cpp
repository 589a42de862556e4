#include "base/message_quote.h"

#include <gtest/gtest.h>

namespace vwm {
namespace {

TEST(MessageQuote, NothingATerminalActsOnGetsThrough) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"jump 1 2", "\"jump 1 2\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"\x1b[2J\x1b]0;title\x07", "\"\\x1b[2J\\x1b]0;title\\x07\""},
        {"a\tb\rc\n", "\"a\\tb\\rc\\n\""},
        {std::string("nul\0here", 8), "\"nul\\x00here\""},
        {"del\x7f", "\"del\\x7f\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},  // valid UTF-8 stays as it is
        {"c1 \xC2\x9B"
         "31m",
         "\"c1 \\xc2\\x9b31m\""},  // CSI as a C1 control
        {"raw \x9B"
         "31m",
         "\"raw \\x9b31m\""},                    // CSI as a lone byte
        {"bad \xFF\xC3", "\"bad \\xff\\xc3\""},  // not UTF-8, cut short
        {"overlong \xC0\xAF", "\"overlong \\xc0\\xaf\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \\xed\\xa0\\x80\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(message_quote(c.text), c.quoted);
    }
}

TEST(MessageQuote, LongTextIsCutAfterEightyCharacters) {
    const std::string eighty(80, 'x');
    EXPECT_EQ(message_quote(eighty), "\"" + eighty + "\"");
    EXPECT_EQ(message_quote(eighty + "y"), "\"" + eighty + "...\"");
    EXPECT_EQ(message_quote(std::string(1 << 20, 'z')).size(), 80u + 5u);
    // Characters are counted, not bytes: an escape or a UTF-8 sequence is one.
    std::string accents;
    for (int i = 0; i < 81; ++i)
        accents += "\xC3\xA9";
    EXPECT_EQ(message_quote(accents), '"' + accents.substr(0, 160) + "...\"");
    EXPECT_EQ(message_quote(std::string(100, '\x1b'), 3), "\"\\x1b\\x1b\\x1b...\"");
}

}  // namespace
}  // namespace vwm
