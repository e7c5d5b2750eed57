#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text.h"

namespace qent::text {
namespace {

std::vector<std::string> Lines(std::string_view text, size_t buffer) {
    std::vector<std::string> lines;
    LineReader reader(text, buffer);
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    return lines;
}

TEST(LineReader, SplitsAtLineFeedAndTakesCrLfAsOneLineEnd) {
    EXPECT_EQ(Lines("a\r\nb\nc", 0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Lines("a\rb\r\n\r\n", 0), (std::vector<std::string>{"a\rb", ""}));
    EXPECT_EQ(Lines("", 0), std::vector<std::string>{});
}

TEST(LineReader, CutsLongLinesAtTheBufferAsTextModeReadsDo) {
    // 2046 characters and CR LF fit one 2048-byte buffer: the pair counts as one line feed.
    const std::string fits(2046, 'x');
    EXPECT_EQ(Lines(fits + "\r\nnext", kLineBufferBytes), (std::vector<std::string>{fits, "next"}));
    const std::string longer(2047, 'y');
    EXPECT_EQ(Lines(longer + "z\n", kLineBufferBytes), (std::vector<std::string>{longer, "z"}));
}

TEST(Tokenizer, CollapsesSeparatorRunsAndStopsAtNul) {
    const auto fields = FirstFields<5>(std::string_view(",,RESOURCE,,2,Res 1\0TypeA", 25), "\t,\r\n");
    EXPECT_EQ(fields[0], "RESOURCE");
    EXPECT_EQ(fields[1], "2");
    EXPECT_EQ(fields[2], "Res 1");
    EXPECT_EQ(fields[3], "");
}

TEST(Format, CutsAt2047Bytes) {
    const std::string big(5000, 'a');
    EXPECT_EQ(Format("%s", big.c_str()), big.substr(0, 2047));
    EXPECT_EQ(Format("%s-%d", "x", -3), "x--3");
}

TEST(FindCharacterwise, NeverMatchesFromTheSecondByteOfADoubleByteCharacter) {
    // 0x83 0x5C is one Shift-JIS character whose second byte is a backslash.
    const std::string text = "\x83\\C\\x";
    EXPECT_EQ(FindCharacterwise(text, "\\C\\", 932), std::string::npos);
    EXPECT_EQ(FindCharacterwise(text, "\\C\\", 1252), 1u);
    EXPECT_EQ(FindCharacterwise("ab\x83", "\x83", 932), 2u);
}

}  // namespace
}  // namespace qent::text
