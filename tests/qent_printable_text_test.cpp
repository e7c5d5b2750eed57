// What qent writes for people shows every control character of a name as \xNN, and all else as
// it is.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "common/printable_text.h"

namespace qent::cli {
namespace {

std::string Hex(unsigned value) {
    std::ostringstream text;
    text << "\\x" << std::hex << std::setw(2) << std::setfill('0') << value;
    return text.str();
}

TEST(QentPrintableText, EveryC0ControlAndDelIsEscaped) {
    for (unsigned byte = 0; byte <= 0x7F; byte = byte == 0x1F ? 0x7F : byte + 1) {
        const std::string name = std::string("R") + static_cast<char>(byte) + "S";
        EXPECT_EQ(PrintableText(name), "R" + Hex(byte) + "S") << "byte " << byte;
    }
}

TEST(QentPrintableText, EveryC1ControlIsEscapedByItsCodePoint) {
    for (unsigned code = 0x80; code <= 0x9F; ++code) {
        const std::string name = std::string("R\xC2") + static_cast<char>(code) + "S";
        EXPECT_EQ(PrintableText(name), "R" + Hex(code) + "S") << "U+00" << std::hex << code;
    }
}

TEST(QentPrintableText, PrintableTextIsKept) {
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c) ascii += c;
    EXPECT_EQ(PrintableText(ascii), ascii);  // the backslash of a Windows path among them
    // U+00A0 just past the C1 controls, half-width katakana (whose bytes hold 0x80-0x9F), U+FFFD,
    // four-byte characters up to the last one.
    for (const char* text : {"", "C:\\Plant\\R\\Oven", "\xC2\xA0\xC2\xBF\xC3\xA9", "ﾀｰｹﾞｯﾄの設定", "\xEF\xBF\xBD",
                             "\xF0\x9F\x94\xA5", "\xF4\x8F\xBF\xBF"})
        EXPECT_EQ(PrintableText(text), text);
}

TEST(QentPrintableText, AnEscapeSequenceShowsAsText) {
    EXPECT_EQ(PrintableText("R\x1b[31mred\x1b[0m"), "R\\x1b[31mred\\x1b[0m");
    EXPECT_EQ(PrintableText("\x1b]0;title\x07"), "\\x1b]0;title\\x07");
    EXPECT_EQ(PrintableText("R\xC2\x9B?25l"), "R\\x9b?25l");  // CSI ?25l: the cursor hidden
    EXPECT_EQ(PrintableText("a\r\n\tb"), "a\\x0d\\x0a\\x09b");
}

// A byte that starts no well-formed sequence is escaped by its value, one at a time: a terminal
// that reads 8-bit controls would take a lone 0x9B for a CSI.
TEST(QentPrintableText, BytesThatAreNoUtf8AreEscaped) {
    const struct {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"R\x9B?25l", "R\\x9b?25l"},                   // a lone continuation byte
        {"\x80\xBF", "\\x80\\xbf"},                    // two of them
        {"R\xC3", "R\\xc3"},                           // a lead byte at the end
        {"\xC3Z", "\\xc3Z"},                           // a lead byte without its continuation
        {"\xE6\x97x", "\\xe6\\x97x"},                  // a sequence cut short
        {"\xC0\xAF", "\\xc0\\xaf"},                    // an overlong '/'
        {"\xE0\x80\x80", "\\xe0\\x80\\x80"},           // an overlong NUL
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xF5\xFF\xFE", "\\xf5\\xff\\xfe"},           // bytes UTF-8 never holds
        {"\xE9t\xE9", "\\xe9t\\xe9"},                  // Latin-1 text
    };
    for (const auto& each : cases) EXPECT_EQ(PrintableText(each.bytes), each.shown) << each.shown;
}

}  // namespace
}  // namespace qent::cli
