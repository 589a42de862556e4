/*
 * Checks the text steps behind telling a launcher that a program has started: judging the
 * identifier, building the remove message around it, cutting a message into pieces and reading the
 * launch time. Each function is called directly and its result compared, with no X connection. The
 * tests share no state and can run in any order.
 */
#include "drivers/x11/pure/x11_startup_notification.h"

#include <gtest/gtest.h>

#include <string>

namespace vwm {
namespace {

TEST(StartupNotification, OnlyUsableIdentifiersAreTaken) {
    EXPECT_TRUE(valid_startup_id("launcher-42-host-vantrel-0_TIME123"));
    EXPECT_TRUE(valid_startup_id("caf\xC3\xA9 launch"));
    EXPECT_FALSE(valid_startup_id(""));
    EXPECT_FALSE(valid_startup_id("a\nb")) << "a control character";
    EXPECT_FALSE(valid_startup_id("\xC3")) << "cut UTF-8";
    EXPECT_FALSE(valid_startup_id("\xFF\xFE"));
    EXPECT_FALSE(valid_startup_id(std::string(1025, 'a')));
}

TEST(StartupNotification, TheRemoveMessageQuotesWhatMustBeQuoted) {
    using namespace std::string_literals;
    // The s suffix keeps the closing zero byte, which is part of the message.
    EXPECT_EQ(startup_remove_message("abc_TIME5"), "remove: ID=abc_TIME5\0"s);
    EXPECT_EQ(startup_remove_message("a b"), "remove: ID=\"a b\"\0"s);
    // Inside the quotes, each quote and backslash gets a backslash in front.
    EXPECT_EQ(startup_remove_message("say \"x\\y\""), "remove: ID=\"say \\\"x\\\\y\\\"\"\0"s);
}

TEST(StartupNotification, AMessageGoesInTwentyBytePiecesPaddedWithZeros) {
    const std::string message = std::string("remove: ID=0123456789abcdef") + '\0';  // 28 bytes
    const auto pieces = startup_message_pieces(message);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(std::string(pieces[0].data(), 20), message.substr(0, 20));
    EXPECT_EQ(std::string(pieces[1].data(), 8), message.substr(20));
    for (std::size_t i = 8; i < 20; ++i)
        EXPECT_EQ(pieces[1][i], '\0');
    // A message of exactly 20 bytes gets no empty second piece.
    EXPECT_EQ(startup_message_pieces(std::string(20, 'x')).size(), 1u);
}

TEST(StartupNotification, TheLaunchTimeIsReadAfterTime) {
    EXPECT_EQ(startup_time("host-1-vantrel_TIME4242"), 4242u);
    EXPECT_EQ(startup_time("_TIME1_TIME77"), 77u) << "the last one";
    // The digits must run to the end and give a nonzero number that fits 32 bits; 99999999999 does
    // not.
    for (const char* bad : {"no-time", "x_TIME", "x_TIME12ab", "x_TIME-3", "x_TIME0", "x_TIME99999999999"})
        EXPECT_FALSE(startup_time(bad)) << bad;
}

}  // namespace
}  // namespace vwm
