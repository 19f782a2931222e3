// The framing of answer lines, on plain byte buffers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/lineFraming.h"

namespace {

using namespace std::string_literals;

// Feeds the chunks as one exchange's received bytes; the reply, or "(none)".
std::string replyOf(const std::vector<std::string>& chunks)
{
    // What earlier answers still owe is left as it is, so callers reset the framing first, and the
    // late-answer tests can carry an owed answer into this exchange.
    beginAnswer();
    for (const std::string& chunk : chunks)
        takeAnswerBytes(chunk.data(), chunk.size());
    // The marker survives when no reply is stored, so a bare line end and a line not yet ended
    // both show as "(none)".
    std::string reply = "(none)";
    replyFromAnswer(reply);
    return reply;
}

struct framingCase {
    const char* name;
    std::vector<std::string> chunks;
    std::string reply;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const framingCase& c, std::ostream* out)
{
    *out << c.name;
}

class OneAnswer : public testing::TestWithParam<framingCase> {};

TEST_P(OneAnswer, GivesTheReply)
{
    // The framing state outlives a test, so each one starts from a reset.
    resetLineFraming();
    EXPECT_EQ(replyOf(GetParam().chunks), GetParam().reply);
}

// Cases with a NUL need the s suffix: a plain literal would end at the NUL. There the reply stops
// at the NUL but keeps the CR LF, or just the CR when the NUL directly precedes the line end. At
// most 2046 bytes are kept, so 1500 c's leave room for 546 d's.
INSTANTIATE_TEST_SUITE_P(
    Lines, OneAnswer,
    testing::Values(framingCase{"Plain", {"90,45\r\n"}, "90,45"}, framingCase{"ThreeBytes", {"7\r\n"}, "7"},
                    framingCase{"BareLineEnd", {"\r\n"}, "(none)"}, framingCase{"NoLineEndYet", {"90,45"}, "(none)"},
                    framingCase{"LoneLineFeedIsNoLineEnd", {"90\n45\r\n"}, "90\n45"},
                    framingCase{"Pieces", {"9", "0,4", "5\r\n"}, "90,45"},
                    framingCase{"LineEndAcrossPieces", {"90\r", "\n"}, "90"},
                    framingCase{"CarriageReturnsInside", {"a\rb\r\r\n"}, "a\rb\r"},
                    framingCase{"CarriageReturnEndsAPiece", {"a\r", "b\r", "\r\n"}, "a\rb\r"},
                    framingCase{"NulWellInside", {"ab\0cdef\r\n"s}, "ab\r\n"},
                    framingCase{"NulOneBeforeTheEnd", {"abcd\0e\r\n"s}, "abcd\r\n"},
                    framingCase{"NulAtTheEnd", {"abcde\0\r\n"s}, "abcde\r"}, framingCase{"OnlyNul", {"\0\r\n"s}, "\r"},
                    framingCase{"ExactlyTheLimit", {std::string(2046, 'a') + "\r\n"}, std::string(2046, 'a')},
                    framingCase{"OneOverTheLimit", {std::string(2047, 'b') + "\r\n"}, std::string(2046, 'b')},
                    framingCase{"FarOverTheLimit",
                                {std::string(1500, 'c'), std::string(100000, 'd'), "\r\n"},
                                std::string(1500, 'c') + std::string(546, 'd')}),
    [](const testing::TestParamInfo<framingCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LineFraming, StopsRightAfterTheLineEnd)
{
    resetLineFraming();
    beginAnswer();
    const std::string bytes = "ok\r\nextra\r\n";
    // "ok" and its CR LF make 4 bytes; once the answer has ended, further bytes are refused with
    // 0.
    EXPECT_EQ(takeAnswerBytes(bytes.data(), bytes.size()), 4u);
    EXPECT_TRUE(answerEnded());
    EXPECT_EQ(takeAnswerBytes(bytes.data(), bytes.size()), 0u);
}

TEST(LineFraming, OverLongLineIsTakenUpToItsLineEnd)
{
    resetLineFraming();
    beginAnswer();
    const std::string bytes = std::string(3000, 'a') + "\r\nextra";
    EXPECT_EQ(takeAnswerBytes(bytes.data(), 2500), 2500u);
    EXPECT_FALSE(answerEnded());
    // Bytes beyond the kept 2046 are still consumed: the remaining 500 a's and the CR LF make 502,
    // and "extra" is left.
    EXPECT_EQ(takeAnswerBytes(bytes.data() + 2500, bytes.size() - 2500), 502u);
    EXPECT_TRUE(answerEnded());
}

TEST(LineFraming, LateAnswerWaitingBeforeTheCommandIsDropped)
{
    resetLineFraming();
    beginAnswer();
    abandonAnswer();
    const std::string stale = "late\r\n";
    // Dropping a whole stale line settles the debt, so "fresh" is not skipped in its place.
    dropStaleBytes(stale.data(), stale.size());
    EXPECT_EQ(owedAnswers, 0);
    EXPECT_EQ(replyOf({"fresh\r\n"}), "fresh");
}

TEST(LineFraming, LateAnswerArrivingWithTheNextIsSkipped)
{
    resetLineFraming();
    beginAnswer();
    abandonAnswer();
    EXPECT_EQ(replyOf({"late\r\nfresh\r\n"}), "fresh");
    EXPECT_EQ(owedAnswers, 0);
}

TEST(LineFraming, LateAnswerInPiecesAcrossPhases)
{
    resetLineFraming();
    beginAnswer();
    takeAnswerBytes("la", 2);  // the wait runs out in the middle of the answer
    abandonAnswer();
    // The CR comes here and its LF only with the next exchange, so the answer stays owed until
    // then.
    dropStaleBytes("te\r", 3);
    EXPECT_EQ(owedAnswers, 1);
    EXPECT_EQ(replyOf({"\nfresh\r\n"}), "fresh");
}

TEST(LineFraming, SeveralAnswersOwed)
{
    resetLineFraming();
    for (int i = 0; i < 3; i++) {
        beginAnswer();
        abandonAnswer();
    }
    dropStaleBytes("a\r\n", 3);
    EXPECT_EQ(owedAnswers, 2);
    // Lines b and c settle the two answers still owed, c across two pieces, which leaves d as the
    // reply.
    EXPECT_EQ(replyOf({"b\r\nc", "\r\nd\r\n"}), "d");
    EXPECT_EQ(owedAnswers, 0);
}

TEST(LineFraming, StrayBytesWithNothingOwedAreDropped)
{
    resetLineFraming();
    dropStaleBytes("junk\r", 5);
    EXPECT_EQ(replyOf({"ok\r\n"}), "ok");
}

TEST(LineFraming, ANewConnectionOwesNothing)
{
    resetLineFraming();
    beginAnswer();
    abandonAnswer();
    // Without this second reset "first" would be skipped as the abandoned answer.
    resetLineFraming();
    EXPECT_EQ(owedAnswers, 0);
    EXPECT_EQ(replyOf({"first\r\n"}), "first");
}

}  // namespace
