// The read-all answer and error replies, on plain text.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "figure/jointTables.h"
#include "link/answerParsing.h"

namespace {

using namespace std::string_literals;

constexpr int untouched = 7;  // a stored angle no case's answer produces

struct readAllCase {
    const char* name;
    std::string answer;
    std::map<int, int> stored;  // joint: angle; every other servo slot keeps untouched
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failures instead
// of the struct's raw bytes.
void PrintTo(const readAllCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadAllAnswer : public testing::TestWithParam<readAllCase> {};

// Marks the servo slots before parsing, so a field that should have been skipped shows up as a
// changed slot just as a wrong conversion does.
TEST_P(ReadAllAnswer, StoresConvertedFieldsInTheirSlots)
{
    const readAllCase& c = GetParam();
    initJointTables();
    for (int j = 0; j < servoCount; j++)
        jointAngle[j] = untouched;
    // Indexed by joint number like jointAngle; the entries below servoCount stay unset and are
    // never read.
    int viewBefore[pointCount];
    for (int j = servoCount; j < pointCount; j++)
        viewBefore[j] = jointAngle[j];

    // The length goes along with the pointer, so a NUL inside the answer does not cut it short.
    storeReadAllAnswer(c.answer.data(), c.answer.size());

    for (int j = 0; j < servoCount; j++) {
        const auto s = c.stored.find(j);
        EXPECT_EQ(jointAngle[j], s == c.stored.end() ? untouched : s->second) << "joint " << j;
    }
    // The slots after the servos must not change: a surplus field stored by its index would land
    // here.
    for (int j = servoCount; j < pointCount; j++)
        EXPECT_EQ(jointAngle[j], viewBefore[j]) << "joint " << j;
}

// Each angle is the position, first held within the joint's limits, less 90: d3's 200 is cut to
// 180 and stored as 90, d18's 59 is raised to 60 and stored as -30.
std::map<int, int> allTwentyFour()
{
    // Answer below: limits of d2 (1), d3 (180), d6 (30-90), d9 (90), d10, d11,
    // d15 (0-0), d14 and d18 (60-120), d19 (0), d21 (180), d22 (0).
    const int angles[servoCount] = {10, -10, -89, 90,  -85, -40, -60, 10,  -45, 0,  -90, -90,
                                    0,  0,   30,  -90, 0,   0,   -30, -90, 90,  90, -90, 90};
    std::map<int, int> m;
    for (int j = 0; j < servoCount; j++)
        m[j] = angles[j];
    return m;
}

// A field's place decides its joint, so a field without a number leaves its slot alone but still
// counts: in "100,,120" the 120 goes to d2 as 30. Blanks before a number are skipped and whatever
// follows its digits is ignored, so "0x" reads as 0, which d4's lower limit of 1 turns into -89. A
// number beyond 32 bits is skipped, while 2147483647 still fits and is clamped. The NUL case is
// split into two literals because "\05" would be read as one octal escape. The names must be
// unique and alphanumeric, as GoogleTest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadAllAnswer,
    testing::Values(readAllCase{"TwentyFourFields",
                                "100,80,0,200,5,50,20,100,45,95,90,90,90,90,130,90,90,90,59,0,180,181,-5,2147483647",
                                allTwentyFour()},
                    readAllCase{"FewerFields", "100,110", {{0, 10}, {1, 20}}}, readAllCase{"EmptyReply", "", {}},
                    readAllCase{"EmptyField", "100,,120", {{0, 10}, {2, 30}}},
                    readAllCase{"TrailingComma", "100,", {{0, 10}}},
                    readAllCase{"BlanksBeforeTextAfter", " \t95abc,  -3x,\n+100 9", {{0, 5}, {1, -20}, {2, 10}}},
                    readAllCase{"Fraction", "95.7,100.2,-0.5", {{0, 5}, {1, 10}, {2, -89}}},
                    readAllCase{"NoDigits", "abc,+,-,- 5,0x,100", {{4, -90 + 1}, {5, 10}}},
                    readAllCase{"OutsideThirtyTwoBits",
                                "2147483648,-2147483649,2147483647,-2147483648,99999999999999999999999,100",
                                {{2, 90}, {3, -89}, {5, 10}}},
                    readAllCase{
                        "ClampedAtTheLimits",
                        "0,0,0,0,0,0,0,0,0,0,90,180,0,0,0,-40,0,0,0,0,0,0,0,0",
                        {{0, -89},  {1, -20},  {2, -89},  {3, -89},  {4, -89},  {5, -89},  {6, -60},  {7, -89},
                         {8, -89},  {9, -60},  {10, -90}, {11, -90}, {12, -89}, {13, -89}, {14, -30}, {15, -90},
                         {16, -89}, {17, -89}, {18, -30}, {19, -90}, {20, -90}, {21, -90}, {22, -90}, {23, -90}}},
                    readAllCase{"LineEndKeptByTheNulRule", "95\r\n", {{0, 5}}},
                    readAllCase{"NulInsideAField",
                                "9\0"s
                                "5,100"s,
                                {{0, -81}, {1, 10}}},
                    readAllCase{"LowerCaseError", "error: 1", {}},
                    readAllCase{"MoreThanTwentyFourFields",
                                "91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91,91",
                                {{0, 1},  {1, 1},  {2, 1},    {3, 1},    {4, 1},  {5, 1},  {6, 0},  {7, 1},
                                 {8, 1},  {9, 0},  {10, -90}, {11, -90}, {12, 1}, {13, 1}, {14, 1}, {15, -90},
                                 {16, 1}, {17, 1}, {18, 1},   {19, 1},   {20, 1}, {21, 1}, {22, 1}, {23, 1}}}),
    [](const testing::TestParamInfo<readAllCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The match is case-sensitive and looks at the start alone: text after the word is accepted, a
// leading blank is not skipped as it is in a number field.
TEST(ErrorReply, OnlyExactlyErrorAtTheStart)
{
    EXPECT_TRUE(isErrorReply("Error"));
    EXPECT_TRUE(isErrorReply("Error on line 1: no robot"));
    EXPECT_FALSE(isErrorReply("error on line 1"));
    EXPECT_FALSE(isErrorReply("ERROR"));
    EXPECT_FALSE(isErrorReply("Erro"));
    EXPECT_FALSE(isErrorReply(""));
    EXPECT_FALSE(isErrorReply(" Error"));
}

TEST(ParsePosition, StopsAtTheFieldEnd)
{
    const char text[] = "12345";
    int p = 0;
    // The end pointer bounds the number even where more digits follow: two characters of "12345"
    // give 12.
    ASSERT_TRUE(parsePosition(text, text + 2, p));
    EXPECT_EQ(p, 12);
    // An empty range holds no number and yields false, also when both pointers are null.
    EXPECT_FALSE(parsePosition(text, text, p));
    EXPECT_FALSE(parsePosition(nullptr, nullptr, p));
}

}  // namespace
