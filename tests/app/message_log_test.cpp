// The expected-sequence check of the message log.
#include "tests/support/message_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace vwm::test {
namespace {

// Each row gives check() an actual and an expected sequence and states only whether they match;
// the wording of a mismatch is left to the next test.
TEST(MessageLogCheck, MatchesFieldByFieldWithOptionalEntries) {
    const Entry a1{"A", {1, "x"}};
    const Entry b2{"B", {2}};
    struct Case {
        const char* what;
        std::vector<Entry> actual;
        std::vector<Expected> expected;
        bool matches;
    };
    // The row with the optional entry shaped like the next one is the hard case: the single A has
    // to go to the required entry. A matcher that gave it to the optional one at once would then
    // report the required A as missing.
    const Case cases[] = {
        {"equal", {a1, b2}, {{"A", {1, "x"}}, {"B", {2}}}, true},
        {"any field", {a1, b2}, {{"A", {any, "x"}}, {"B", {any}}}, true},
        {"one field differs", {a1, b2}, {{"A", {1, "y"}}, {"B", {2}}}, false},
        {"a number is not its text", {b2}, {{"B", {"2"}}}, false},
        {"name differs", {a1}, {{"C", {1, "x"}}}, false},
        {"field count differs", {a1}, {{"A", {1}}}, false},
        {"order differs", {a1, b2}, {{"B", {2}}, {"A", {1, "x"}}}, false},
        {"optional entry absent", {b2}, {optional_entry({"A", {any, any}}), {"B", {2}}}, true},
        {"optional entry present", {a1, b2}, {optional_entry({"A", {any, any}}), {"B", {2}}}, true},
        {"optional entry shaped like the next one",
         {a1},
         {optional_entry({"A", {any, any}}), {"A", {1, "x"}}},
         true},
        {"entry missing", {a1}, {{"A", {1, "x"}}, {"B", {2}}}, false},
        {"entry too many", {a1, b2}, {{"A", {1, "x"}}}, false},
        {"both empty", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // AssertionResult converts to bool only explicitly, hence the cast.
        EXPECT_EQ(static_cast<bool>(check(c.actual, c.expected)), c.matches);
    }
}

// The optional WinGetMsg is absent from the log but still takes a row with an empty right side.
// The mismatch is therefore in row 3, although it is the second call logged.
TEST(MessageLogCheck, MismatchShowsBothSequencesWithTheRowMarked) {
    MessageLog log;
    log.add("WinInitialize", {0});
    log.add("WinCreateMsgQueue", {0xAB01, 0});
    log.add("WinTerminate", {0xAB01});

    const ::testing::AssertionResult result = check(log, {{"WinInitialize", {0}},
                                                          optional_entry({"WinGetMsg", {any}}),
                                                          {"WinCreateMsgQueue", {0xAB02, 0}},
                                                          {"WinTerminate", {any}}});

    EXPECT_FALSE(result);
    // The text is compared exactly, including the column padding and the space that ends row 2.
    // Row 4 shows that the table goes on after the marked row.
    EXPECT_STREQ(result.message(),
                 "sequences differ at row 3: expected WinCreateMsgQueue(0xab02, 0), actual "
                 "WinCreateMsgQueue(0xab01, 0)\n"
                 "       expected                     | actual\n"
                 "     1 WinInitialize(0)             | WinInitialize(0)\n"
                 "     2 [optional] WinGetMsg(*)      | \n"
                 "=>   3 WinCreateMsgQueue(0xab02, 0) | WinCreateMsgQueue(0xab01, 0)\n"
                 "     4 WinTerminate(*)              | WinTerminate(0xab01)\n");
}

}  // namespace
}  // namespace vwm::test
