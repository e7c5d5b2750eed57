/*
 * Tests the text helpers: cutting text into lines, splitting lines into fields, filling message
 * formats up to a byte limit, and searching or cutting text without splitting double-byte
 * characters. LineReader gets the most attention. Tables fix how it cuts text held in memory, and
 * those results then serve as the expected ones when the same text arrives in pieces from a
 * source, where reads and rewinds can fail. The code page helpers take the code page as an
 * argument, so their results do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "piece_source.h"
#include "text/text.h"

namespace qent::text {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using test::PieceSource;

// Copies each line before asking for the next, so the list does not depend on how long the
// reader's view stays valid. A buffer of 0 means lines of any length.
Lines ReadLines(std::string_view text, size_t buffer) {
    Lines lines;
    LineReader reader(text, buffer);
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    return lines;
}

struct LineCase {
    const char* name;
    std::string text;
    size_t buffer;
    Lines lines;
};

// Lets gtest print a failing case by its name; the texts run to thousands of characters.
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

class LineReaderCases : public testing::TestWithParam<LineCase> {};

TEST_P(LineReaderCases, CutsAsATextModeRead) {
    EXPECT_EQ(ReadLines(GetParam().text, GetParam().buffer), GetParam().lines);
}

// Lengths on both sides of the limit of 2047 characters that a 2048-byte buffer holds.
const std::string x2045(2045, 'x'), x2046(2046, 'x'), x2047(2047, 'x'), x2048(2048, 'x'), x5000(5000, 'x');

// Only the CR directly before an LF belongs to the line end, so "x\r\r\ny" keeps one CR. The line
// end needs room in the buffer too: 2046 characters and the end make 2047 and fit. After 2047
// characters the buffer is already full, so the end is read as an empty line of its own. 5000
// characters come out as 2047, 2047 and 906.
INSTANTIATE_TEST_SUITE_P(
    Table, LineReaderCases,
    testing::Values(
        LineCase{"CrLfIsOneLineEnd", "a\r\nb\nc", 0, {"a", "b", "c"}},
        LineCase{"BareCrStaysInTheLine", "a\rb\r\n", 0, {"a\rb"}},
        LineCase{"CrBeforeCrLfStays", "x\r\r\ny", 0, {"x\r", "y"}}, LineCase{"CrAtTheEndStays", "a\r", 0, {"a\r"}},
        LineCase{"LastLineNeedsNoEnd", "a\nb", 0, {"a", "b"}},
        LineCase{"FinalLineEndMakesNoExtraLine", "a\r\n", 0, {"a"}},
        LineCase{"EmptyLinesAreLines", "\n\r\n a\n\n", 0, {"", "", " a", ""}},
        LineCase{"EmptyTextHasNoLines", "", 0, {}}, LineCase{"UnlimitedLine", x5000 + "\r\nnext", 0, {x5000, "next"}},
        // The 2048-byte buffer holds 2047 characters, a CR LF pair counting as one.
        LineCase{"FullLineWithCrLfFits", x2046 + "\r\nnext", kLineBufferBytes, {x2046, "next"}},
        LineCase{"FullLineWithLfFits", x2046 + "\nnext", kLineBufferBytes, {x2046, "next"}},
        LineCase{"BareCrCountsAsACharacter", x2045 + "\r\r\nnext", kLineBufferBytes, {x2045 + "\r", "next"}},
        LineCase{"LineEndAfterAFullBufferIsAnEmptyLine", x2047 + "\r\nnext", kLineBufferBytes, {x2047, "", "next"}},
        LineCase{"LongerLineGoesOnAsTheNext", x2048 + "\n", kLineBufferBytes, {x2047, "x"}},
        LineCase{"LongLineWithoutEnd", x5000, kLineBufferBytes, {x2047, x2047, std::string(5000 - 2 * 2047, 'x')}}),
    test::CaseName());

// Rewinds after the reader has reported its end, so the end state must be cleared along with the
// position.
TEST(LineReader, RewindStartsAgain) {
    LineReader reader("a\nb", 0);
    std::string_view line;
    ASSERT_TRUE(reader.Next(line));
    ASSERT_TRUE(reader.Next(line));
    EXPECT_FALSE(reader.Next(line));
    reader.Rewind();
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "a");
}

TEST(LineReader, TextModeEndsAtCtrlZ) {
    struct Case {
        // The literals are split after \x1A because letters such as d or a would be read as
        // further hex digits.
        std::string text;
        Lines lines;
    };
    // As the C runtime's text mode reads a file under Wine: nothing after the Ctrl-Z, a CR before it
    // stays a CR, and a Ctrl-Z at the start leaves no line at all.
    const Case cases[] = {{"abc\x1A"
                           "def\nghi\n",
                           {"abc"}},
                          {"abc\n\x1A"
                           "def\n",
                           {"abc"}},
                          {"abc\r\x1A"
                           "def\n",
                           {"abc\r"}},
                          {"abc\r\n\x1A", {"abc"}},
                          {"\x1A"
                           "abc\n",
                           {}},
                          {"no end mark\n", {"no end mark"}}};
    for (const Case& c : cases) {
        Lines lines;
        LineReader reader(c.text, kLineBufferBytes, TextEnd::kCtrlZ);
        std::string_view line;
        while (reader.Next(line)) lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    EXPECT_EQ(ReadLines("a\x1A"
                        "b\n",
                        0),
              (Lines{"a\x1A"
                     "b"}))
        << "only text mode knows the end mark";
}

// Reads on from wherever the reader stands. An empty result can mean no text or a failed read;
// callers ask Failed() to tell them apart.
Lines ReadSource(LineReader& reader) {
    Lines lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    return lines;
}

TEST(LineReaderFromASource, GivesTheLinesOfTheWholeTextWhateverThePieces) {
    // Line ends, CR LF pairs, full buffers and Ctrl-Z marks across every place a piece can end.
    std::string text;
    // The line ends take turns: CR LF, a bare CR, LF. A bare CR ends no line, so the runs for k =
    // 37 and k = 38 join into 1369 + 1 + 1406 = 2776 characters, which is more than one buffer
    // holds.
    for (int k = 0; k < 40; ++k)
        text += std::string(static_cast<size_t>(k * 37 % 2100), 'x') + (k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\r" : "\n");
    const std::string marked = text + "\x1A" + "after the end mark\n";
    // as_const gives both pointers the same type, which the braced list needs for its type to be
    // deduced.
    for (const std::string* whole : {&std::as_const(text), &marked}) {
        for (const TextEnd end : {TextEnd::kLastByte, TextEnd::kCtrlZ}) {
            // The in-memory reader supplies the expected lines, so this test is about the pieces
            // and not about the cutting rules.
            LineReader inMemory(*whole, kLineBufferBytes, end);
            const Lines expected = ReadSource(inMemory);
            // Pieces of 1 part every CR from its LF, 2047 and 2048 lie around the buffer limit,
            // and 70000 takes the whole text of about 29000 bytes in one read.
            for (const size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{2047}, size_t{2048}, size_t{70000}}) {
                PieceSource source(*whole, piece);
                LineReader reader(source, kLineBufferBytes, end);
                EXPECT_EQ(ReadSource(reader), expected) << "pieces of " << piece;
                ASSERT_TRUE(reader.Rewind());
                EXPECT_EQ(ReadSource(reader), expected) << "pieces of " << piece << ", read again";
                EXPECT_FALSE(reader.Failed());
            }
        }
    }
}

TEST(LineReaderFromASource, AFailedReadEndsTheLines) {
    PieceSource source("first\nsecond\nthird\n", 7);
    // The count starts at 0, so 1 names the second read. The first piece, "first\ns", already
    // holds a whole line, and still no line is given.
    source.failingRead_ = 1;  // the first piece comes, the second read fails
    LineReader reader(source, kLineBufferBytes);
    EXPECT_EQ(ReadSource(reader), Lines{}) << "the lines end at the failed read, whatever was read before it";
    EXPECT_TRUE(reader.Failed());
    // Read again from the start, the file gives every line.
    ASSERT_TRUE(reader.Rewind());
    // A successful rewind also clears the failure, so the same reader can be used again.
    EXPECT_EQ(ReadSource(reader), (Lines{"first", "second", "third"}));
    EXPECT_FALSE(reader.Failed());

    // When the source cannot go back, the reader gives no lines instead of going on from where it
    // stood.
    source.rewindWorks_ = false;
    EXPECT_FALSE(reader.Rewind());
    EXPECT_EQ(ReadSource(reader), Lines{});
}

// In pieces of 4 the Ctrl-Z opens the fourth piece, read number 3. Read number 4 would fail, but
// the text has ended by then, so a failure there must not count.
TEST(LineReaderFromASource, AReadThatFailsPastTheEndMarkFailsNothing) {
    PieceSource source(std::string("first\nsecond\x1A") + "after the end mark\n", 4);
    source.failingRead_ = 4;  // the piece after the one that holds Ctrl-Z
    LineReader reader(source, kLineBufferBytes, TextEnd::kCtrlZ);
    EXPECT_EQ(ReadSource(reader), (Lines{"first", "second"}));
    EXPECT_FALSE(reader.Failed());
}

TEST(LineReaderFromASource, ALentBufferGivesEachSourceItsOwnLines) {
    // One buffer lent to reader after reader, as a pass over many files reads them: what one
    // source left in it never shows in the lines of the next, long lines and end marks included.
    const std::string mark = "\x1A";
    // The longest text comes first, so the shorter ones find old bytes beyond their own end in the
    // buffer. The empty text must still give no lines.
    const std::string texts[] = {
        std::string(3000, 'a') + "\nlong before\r\n", "b\r\nc", mark + "hidden\n", "d\ne" + mark + "f\n", "", "g"};
    // Declared outside both loops, as the test depends on one buffer passing from reader to
    // reader.
    LineBuffer buffer(kLineBufferBytes);
    for (const TextEnd end : {TextEnd::kLastByte, TextEnd::kCtrlZ}) {
        for (const std::string& text : texts) {
            LineReader inMemory(text, kLineBufferBytes, end);
            const Lines expected = ReadSource(inMemory);
            PieceSource source(text, 7);
            LineReader reader(source, buffer, end);
            EXPECT_EQ(ReadSource(reader), expected) << text;
        }
    }
}

TEST(CharacterPrefix, CutsBetweenCharacters) {
    // 0x95 0x5C is one character of code page 932, two of code page 1252.
    const std::string text =
        "ab\x95\x5C"
        "c";
    // The limit of 3 falls inside the double-byte character, so the whole character is left out
    // and two bytes remain. Under 1252 the same limit keeps three.
    EXPECT_EQ(CharacterPrefix(text, 3, 932), "ab");
    EXPECT_EQ(CharacterPrefix(text, 4, 932), "ab\x95\x5C");
    EXPECT_EQ(CharacterPrefix(text, 3, 1252), "ab\x95");
    EXPECT_EQ(CharacterPrefix(text, 0, 932), "");
    EXPECT_EQ(CharacterPrefix(text, 99, 932), text);
}

std::vector<std::string> Fields(std::string_view text, std::string_view separators) {
    std::vector<std::string> fields;
    const Separators set(separators);
    Tokenizer tokens(text, set);
    std::string_view field;
    while (tokens.Next(field)) fields.emplace_back(field);
    return fields;
}

// Separators are a set of single characters, not a text to match: with T, #, m and s in it,
// "T#100ms" leaves "100". A blank is not in the first set, so "Res 1" stays one field.
TEST(Tokenizer, SkipsLeadingSeparatorsAndCollapsesRuns) {
    EXPECT_EQ(Fields(",,RESOURCE,,2,Res 1\r\n", "\t,\r\n"), (std::vector<std::string>{"RESOURCE", "2", "Res 1"}));
    EXPECT_EQ(Fields("\ta\t\tb\t", "\t"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Fields("T#100ms", "T#ms,\r\n"), (std::vector<std::string>{"100"}));
    EXPECT_EQ(Fields(",,\t,", "\t,"), std::vector<std::string>{});
    EXPECT_EQ(Fields("", ","), std::vector<std::string>{});
}

// Nothing after the NUL is seen, so c and d are missing. A text that starts with a NUL has no
// fields at all.
TEST(Tokenizer, TextEndsAtItsFirstNul) {
    EXPECT_EQ(Fields("a,b\0c,d"s, ","), (std::vector<std::string>{"a", "b"}));
    const auto fields = FirstFields<4>("\0RESOURCE,2"s, ",");
    EXPECT_EQ(fields[0], "");
}

// An index counts the fields found, not the columns: in "TASK,,3" the empty column vanishes and
// "3" lands at index 1.
TEST(FirstFields, MissingFieldsAreEmpty) {
    const auto fields = FirstFields<4>("TASK,,3", ",");
    EXPECT_EQ(fields[0], "TASK");
    EXPECT_EQ(fields[1], "3");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], "");
}

// Text beyond 2047 bytes is dropped without any sign: the "b" would be byte 2048 and is lost.
TEST(Format, CutsAt2047Bytes) {
    const std::string fits(2047, 'a');
    EXPECT_EQ(Format("%s", fits.c_str()), fits);
    EXPECT_EQ(Format("%sb", fits.c_str()), fits);
    EXPECT_EQ(Format("%s", std::string(5000, 'c').c_str()), std::string(2047, 'c'));
    EXPECT_EQ(Format("%s-%d (%s)", "x", -3, ""), "x--3 ()");
}

struct SubstituteCase {
    const char* name;
    std::string format;
    // Texts even where the format has %d or %u; they are put in as they stand.
    std::vector<std::string> arguments;
    // Bytes of the result, with no place taken off for a closing zero; npos means no limit.
    size_t maxBytes;
    std::string text;
};

std::ostream& operator<<(std::ostream& out, const SubstituteCase& c) {
    return out << c.name;
}

class SubstituteCases : public testing::TestWithParam<SubstituteCase> {};

TEST_P(SubstituteCases, PutsEachArgumentInItsPlace) {
    const SubstituteCase& c = GetParam();
    // The views point into the case's own strings, which live as long as the test runs.
    std::vector<std::string_view> arguments(c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Substitute(c.format, arguments.data(), arguments.size(), c.maxBytes), c.text);
}

// An unknown directive stays and uses up no argument, so "%x%s" with "a" gives "%xa". A doubled
// percent sign gives one, and a single one at the end is kept. The limit applies to the finished
// text: "(" and 2046 of the 5000 characters make 2047, and the closing bracket is lost.
INSTANTIATE_TEST_SUITE_P(
    Substitute, SubstituteCases,
    testing::Values(
        SubstituteCase{"InOrder", "%s Resource %s %s", {"--", "ResA", "--"}, kMessageBytes, "-- Resource ResA --"},
        SubstituteCase{"Numbers", "%dms, code page %u", {"-3", "932"}, kMessageBytes, "-3ms, code page 932"},
        SubstituteCase{"PercentSign", "100%% (%s) 5%", {"x"}, kMessageBytes, "100% (x) 5%"},
        SubstituteCase{"OtherDirectiveStays", "%x%s", {"a"}, kMessageBytes, "%xa"},
        SubstituteCase{"MissingArgumentIsEmpty", "(%s)", {}, kMessageBytes, "()"},
        SubstituteCase{
            "DoubleByteTextAroundIt", "\x82\xCC%s\x81\x42", {"\x83\x65"}, kMessageBytes, "\x82\xCC\x83\x65\x81\x42"},
        SubstituteCase{"FitsWhole", "%sb", {std::string(2046, 'a')}, kMessageBytes, std::string(2046, 'a') + "b"},
        SubstituteCase{"CutAtTheLimit", "%sb", {std::string(2047, 'a')}, kMessageBytes, std::string(2047, 'a')},
        SubstituteCase{
            "CutInsideAnArgument", "(%s)", {std::string(5000, 'c')}, kMessageBytes, "(" + std::string(2046, 'c')},
        SubstituteCase{
            "NoLimit", "(%s)", {std::string(5000, 'c')}, std::string::npos, "(" + std::string(5000, 'c') + ")"}),
    test::CaseName());

// Under 932 the text starts with the pair 0x83 0x5C and goes on with C, so no match can start at
// byte 1; under 1252 it can. Results are byte offsets: in the last case the match is the third
// character but starts at byte 3.
TEST(FindCharacterwise, NeverMatchesFromTheSecondByteOfADoubleByteCharacter) {
    // 0x83 0x5C is one Shift-JIS character whose second byte is a backslash.
    const std::string text = "\x83\\C\\x";
    EXPECT_EQ(FindCharacterwise(text, "\\C\\", 932), std::string::npos);
    EXPECT_EQ(FindCharacterwise(text, "\\C\\", 1252), 1u);
    EXPECT_EQ(FindCharacterwise("\\\x83\\C\\", "\\C\\", 932), std::string::npos);
    EXPECT_EQ(FindCharacterwise("a\x83\\\\C\\", "\\C\\", 932), 3u);
}

// A lead byte with no partner counts as one character, so the search goes on at the very next byte
// and finds the NUL at 1. An empty search text matches at 0.
TEST(FindCharacterwise, LeadByteAtTheEndOrBeforeNulStandsAlone) {
    EXPECT_EQ(FindCharacterwise("ab\x83", "\x83", 932), 2u);
    EXPECT_EQ(FindCharacterwise("\x83\0\\"s, "\0\\"s, 932), 1u);
    EXPECT_EQ(FindCharacterwise("abc", "", 932), 0u);
    EXPECT_EQ(FindCharacterwise("ab", "abc", 932), std::string::npos);
}

// Tests the edges of the two lead byte ranges of 932, 0x81 to 0x9F and 0xE0 to 0xFC. The values
// between them, 0xA1 to 0xDF, are single-byte katakana.
TEST(IsLeadByte, FollowsTheCodePage) {
    for (unsigned byte : {0x81u, 0x9Fu, 0xE0u, 0xFCu}) EXPECT_TRUE(IsLeadByte(932, static_cast<unsigned char>(byte)));
    for (unsigned byte : {0x40u, 0x80u, 0xA0u, 0xA1u, 0xDFu, 0xFDu}) {
        EXPECT_FALSE(IsLeadByte(932, static_cast<unsigned char>(byte)));
    }
    EXPECT_FALSE(IsLeadByte(1252, 0x83));
    // 0xE6 opens a multi-byte sequence in UTF-8, but UTF-8 has no lead bytes in the double-byte
    // sense.
    EXPECT_FALSE(IsLeadByte(65001, 0xE6));
}

}  // namespace
}  // namespace qent::text
