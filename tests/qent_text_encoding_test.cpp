// The command line's conversions between the ANSI code page and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "common/text_encoding.h"
#include "platform/platform.h"

namespace qent::cli {
namespace {

std::string EveryAsciiByte() {
    std::string text;
    for (int byte = 1; byte < 0x80; ++byte) text += static_cast<char>(byte);
    return text;
}

TEST(QentTextEncoding, AsciiIsTheSameInEitherForm) {
    const std::string ascii = EveryAsciiByte();
    EXPECT_EQ(AnsiToUtf8(ascii), ascii);
    EXPECT_EQ(Utf8ToAnsi(ascii), ascii);
    EXPECT_EQ(AnsiToUtf8(""), "");
}

TEST(QentTextEncodingCp932, DoubleByteNamesBesideAscii) {
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    // "Res\テ" in code page 932: the backslash stays one, the katakana becomes three UTF-8 bytes.
    const std::string ansi = "Res\\\x83\x65";
    const std::string utf8 = "Res\\\xE3\x83\x86";
    EXPECT_EQ(AnsiToUtf8(ansi), utf8);
    EXPECT_EQ(Utf8ToAnsi(utf8), ansi);
}

}  // namespace
}  // namespace qent::cli
