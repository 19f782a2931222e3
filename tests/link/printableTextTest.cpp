// Text from the network made printable: printable ASCII as it is, every
// other byte as \xNN, a CR LF at the end kept.

#include <gtest/gtest.h>

#include <string>

#include "link/printableText.h"

namespace {

using namespace std::string_literals;

TEST(PrintableText, EveryByteThatIsNotPrintableAsciiIsEscaped)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"", ""},
        {"Error on line 1: no robot", "Error on line 1: no robot"},
        {" !~\\", " !~\\"},
        {"\x1b[2J", "\\x1B[2J"},
        {"title\x07", "title\\x07"},
        {"a\rb", "a\\x0Db"},
        {"a\nb", "a\\x0Ab"},
        {"a\0b"s, "a\\x00b"},
        {"\x7f\x80\xff", "\\x7F\\x80\\xFF"},
        {"\xc3\xa9", "\\xC3\\xA9"},
        {"line\r\n", "line\r\n"},
        {"\r\n", "\r\n"},
        {"line\r", "line\\x0D"},
        {"line\n", "line\\x0A"},
        {"a\r\nb\r\n", "a\\x0D\\x0Ab\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
}

}  // namespace
