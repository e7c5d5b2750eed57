// Code-page conversion as MultiByteToWideChar (flags 0) and WideCharToMultiByte answer under Wine:
// on Windows these cases check the real API, on Linux our own conversion, with the same table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "platform/platform.h"
#include "scoped_environment.h"
#include "store.h"

namespace qent::platform {
namespace {

// Checks the conversions between 8-bit code pages and UTF-16 and, on Linux, how the ANSI code page
// is chosen and how a path becomes UTF-8 with slashes. Table rows reach MultiByteToWide through
// Check, which turns the two sentinels here into real arguments and compares first the count, then
// the units. Tests that depend on 932 or 1252 skip themselves when AnsiCodePage() answers
// otherwise, so covering both takes runs under two settings. The UTF-8 rows name 65001 themselves
// and run under any ANSI code page.
constexpr int kWhole = -100;     // the length of the bytes as given
// Neither sentinel may equal a value that a row wants passed on: the lengths -1 and -5 and the
// capacity -1 have to reach the function unchanged.
constexpr int kNoBuffer = -200;  // a null buffer with capacity 0: measuring only

struct ConversionCase {
    const char* name;
    unsigned codePage;  // a selector (kAnsiCodePage, kThreadAnsiCodePage) or a number
    std::string bytes;
    // kWhole, or a value passed on as it is. With a negative length the terminator is converted
    // too and counts in the result.
    int length;
    int capacity;
    // Counts UTF-16 units, so a surrogate pair is 2; a failed call gives 0.
    int result;
    // Stays empty in the measuring and failing rows, where Check compares no units.
    std::u16string units;  // the first `result` units of the buffer afterwards
};

// GoogleTest prints a parameter with this operator, so a failing row shows its name rather than
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ConversionCase& c) {
    return out << c.name;
}

// The ANSI code page a table needs, or 0 for one that names its code page.
class Conversion : public testing::TestWithParam<ConversionCase> {
protected:
    void Check(unsigned ansiCodePage) {
        // The selectors resolve to whatever the system uses, so the expected units hold under the
        // right ANSI code page alone; elsewhere the row is skipped, not failed.
        if (ansiCodePage != 0 && AnsiCodePage() != ansiCodePage) {
            GTEST_SKIP() << "needs " << ansiCodePage << " as the ANSI code page";
        }
        const ConversionCase& c = GetParam();
        // Sixteen units are as many as the largest capacity in the tables, so a row never offers
        // more room than there is.
        std::vector<char16_t> buffer(16, u'#');
        const bool measuring = c.capacity == kNoBuffer;
        // size() counts NULs inside the text, which strlen would stop at: the LeadByteBeforeNul
        // row passes 3 bytes, not 1.
        const int length = c.length == kWhole ? static_cast<int>(c.bytes.size()) : c.length;
        // Measuring needs the null buffer and the capacity 0 together; a null buffer with a
        // capacity above 0 is an error, tested separately below.
        const int result = MultiByteToWide(c.codePage, c.bytes.data(), length, measuring ? nullptr : buffer.data(),
                                           measuring ? 0 : c.capacity);
        EXPECT_EQ(result, c.result);
        if (!measuring && result > 0) {
            EXPECT_EQ(std::u16string(buffer.data(), static_cast<size_t>(result)), c.units);
        }
    }
};

using ConversionCp932 = Conversion;
using ConversionCp1252 = Conversion;
using ConversionUtf8 = Conversion;

// The three names are aliases of one fixture, so that each table gets a suite of its own and with
// it the code page that its rows need.
TEST_P(ConversionCp932, MatchesWindows) {
    Check(932);
}
TEST_P(ConversionCp1252, MatchesWindows) {
    Check(1252);
}
// 0 matches no skip condition, so these rows run everywhere.
TEST_P(ConversionUtf8, MatchesWindows) {
    Check(0);
}

const std::u16string kMiddleDot = u"\u30FB";  // Windows' replacement for a broken Shift-JIS pair

// A lead byte takes the next byte with it even if the two make no character: 0x82 0x20 gives one
// middle dot and the blank is gone. A NUL is the exception, so 0x82 0x00 'x' gives three units.
// Where a letter follows a hex escape the literal is split, because "\x7Fb" would be read as one
// escape.
INSTANTIATE_TEST_SUITE_P(
    AnsiCp932, ConversionCp932,
    testing::Values(
        ConversionCase{"Ascii", kAnsiCodePage, "Ab1", kWhole, 16, 3, u"Ab1"},
        ConversionCase{"HalfWidthKatakana", kAnsiCodePage, "\xA1\xB1\xDF", kWhole, 16, 3, u"\uFF61\uFF71\uFF9F"},
        ConversionCase{"SingleBytesWithoutCharacter", kAnsiCodePage, "\x80\xA0\xFD", kWhole, 16, 3,
                       u"\u0080\uF8F0\uF8F1"},
        ConversionCase{"LoneLeadByteAtTheEnd", kAnsiCodePage, "a\x82", kWhole, 16, 2, u"a" + kMiddleDot},
        ConversionCase{"LeadByteSwallowsABlank", kAnsiCodePage, "\x82\x20", kWhole, 16, 1, kMiddleDot},
        ConversionCase{"LeadByteSwallowsADelete", kAnsiCodePage,
                       "\x81\x7F"
                       "b",
                       kWhole, 16, 2, kMiddleDot + u"b"},
        ConversionCase{"UnassignedPair", kAnsiCodePage, "\x85\x40", kWhole, 16, 1, kMiddleDot},
        ConversionCase{"LeadByteBeforeNul", kAnsiCodePage, std::string("\x82\0x", 3), kWhole, 16, 3,
                       kMiddleDot + std::u16string(1, u'\0') + u"x"},
        ConversionCase{"KanjiPairs", kAnsiCodePage, "\x93\xFA\x96\x7B", kWhole, 16, 2, u"\u65E5\u672C"},
        ConversionCase{"PairEndingInBackslash", kAnsiCodePage, "\x83\x5C", kWhole, 16, 1, u"\u30BD"},
        ConversionCase{"MeasuresWithoutBuffer", kAnsiCodePage, "\x93\xFA\x96\x7B", kWhole, kNoBuffer, 2, u""},
        ConversionCase{"FailsInTooSmallABuffer", kAnsiCodePage, "\x93\xFA\x96\x7B", kWhole, 1, 0, u""},
        ConversionCase{"ExactlyFittingBuffer", kAnsiCodePage,
                       "\x93\xFA"
                       "a",
                       kWhole, 2, 2, u"\u65E5a"},
        ConversionCase{"ThroughTheTerminator", kAnsiCodePage, "a\x93\xFA", -1, 16, 3,
                       u"a\u65E5" + std::u16string(1, u'\0')},
        ConversionCase{"ThreadCodePage", kThreadAnsiCodePage, "\x93\xFA", kWhole, 16, 1, u"\u65E5"}),
    test::CaseName());

// The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character here and become the control
// characters of the same value. 0x93 0xFA, one kanji under 932, is two characters, so it needs two
// units and fails with a capacity of 1.
INSTANTIATE_TEST_SUITE_P(
    Ansi1252, ConversionCp1252,
    testing::Values(ConversionCase{"HighBytes", kAnsiCodePage, "\x80\x81\x8D\x8F\x90\x9D\x9F", kWhole, 16, 7,
                                   u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178"},
                    ConversionCase{"Latin1", kAnsiCodePage, "\xA0\xE9\xFF", kWhole, 16, 3, u"\u00A0\u00E9\u00FF"},
                    ConversionCase{"ShiftJisBytesAreTwoCharacters", kAnsiCodePage, "\x93\xFA", kWhole, 16, 2,
                                   u"\u201C\u00FA"},
                    ConversionCase{"MeasuresWithoutBuffer", kAnsiCodePage, "\x93\xFA", kWhole, kNoBuffer, 2, u""},
                    ConversionCase{"FailsInTooSmallABuffer", kAnsiCodePage, "\x93\xFA", kWhole, 1, 0, u""},
                    ConversionCase{"ThroughTheTerminator", kAnsiCodePage, "a\xE9", -1, 16, 3,
                                   u"a\u00E9" + std::u16string(1, u'\0')},
                    ConversionCase{"ThreadCodePage", kThreadAnsiCodePage, "\x80", kWhole, 16, 1, u"\u20AC"}),
    test::CaseName());

// The number of replacements depends on where a sequence breaks. 0xE6 0x97 before 'a' is one
// replacement and the 'a' survives; the three bytes of an encoded surrogate give two, and the four
// of 0xF4 0x90 0x80 0x80 give three. In 0xF0 0x41 the text ends inside the announced sequence, and
// the 'A' goes with it.
INSTANTIATE_TEST_SUITE_P(
    Utf8, ConversionUtf8,
    testing::Values(
        ConversionCase{"ThreeBytes", 65001, "\xE6\x97\xA5", kWhole, 16, 1, u"\u65E5"},
        ConversionCase{"FourBytesGiveASurrogatePair", 65001, "\xF0\x9F\x98\x80", kWhole, 16, 2, u"\U0001F600"},
        ConversionCase{"CutSequenceIsOneReplacement", 65001,
                       "\xE6\x97"
                       "a",
                       kWhole, 16, 2, u"\uFFFDa"},
        ConversionCase{"EncodedSurrogate", 65001, "\xED\xA0\x80", kWhole, 16, 2, u"\uFFFD\uFFFD"},
        ConversionCase{"AboveTheLastCharacter", 65001, "\xF4\x90\x80\x80", kWhole, 16, 3, u"\uFFFD\uFFFD\uFFFD"},
        ConversionCase{"Overlong", 65001, "\xC0\xAF", kWhole, 16, 2, u"\uFFFD\uFFFD"},
        ConversionCase{"SequenceCutByTheEndTakesTheRest", 65001, "\xF0\x41", kWhole, 16, 1, u"\uFFFD"},
        ConversionCase{"LeadByteAtTheEnd", 65001, "\xE6\x97\xA5\xC3", kWhole, 16, 2, u"\u65E5\uFFFD"},
        // The argument checks: each fails with 0.
        ConversionCase{"NoText", 65001, "", kWhole, 16, 0, u""},
        ConversionCase{"NegativeCapacity", 65001, "ab", kWhole, -1, 0, u""},
        ConversionCase{"AnyNegativeLengthReadsThroughTheTerminator", 65001, "ab", -5, 16, 3,
                       u"ab" + std::u16string(1, u'\0')}),
    test::CaseName());

// The lengths and capacities are otherwise valid, so the null pointer alone must cause the 0.
TEST(ConversionArguments, NullTextOrNullBufferWithCapacityFail) {
    char16_t buffer[4];
    EXPECT_EQ(MultiByteToWide(65001, nullptr, 3, buffer, 4), 0);
    EXPECT_EQ(MultiByteToWide(65001, "ab", 2, nullptr, 5), 0);
}

// ---- Back to the ANSI code page ----------------------------------------------------------------

std::u16string FromAnsi(const std::string& bytes) {
    // In the code pages used here a byte gives at most one unit, so this is always enough room;
    // the extra unit keeps the buffer from being empty when the text is.
    std::u16string wide(bytes.size() + 1, u'\0');
    const int units = MultiByteToWide(kAnsiCodePage, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    // Cuts the buffer to the units written; a failed conversion, which answers 0, leaves empty
    // text.
    wide.resize(static_cast<size_t>(units));
    return wide;
}

// Nine units against fourteen bytes, mixing single bytes and pairs. The katakana "so" ends in 0x5C
// and a real backslash follows it, so a conversion that mistakes a trail byte for a character of
// its own shows up in either direction.
TEST(WideToAnsiCp932, JapaneseTextMakesTheRoundTrip) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    const std::u16string japanese = u"\u65E5\u672C\u8A9E\uFF71\uFF9F\u30BD\\\u2460a";
    const std::string bytes =
        "\x93\xFA\x96\x7B\x8C\xEA\xB1\xDF\x83\x5C\\\x87\x40"
        "a";
    EXPECT_EQ(WideToAnsi(japanese.c_str()), bytes);
    EXPECT_EQ(FromAnsi(bytes), japanese);
}

// The middle dot goes back to its own pair, 0x81 0x45, not to the broken bytes it may have
// replaced: 0x82 0x20 does not survive a round trip, while single bytes without a character do.
TEST(WideToAnsiCp932, CharactersTheCodePageLacksBecomeQuestionMarks) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    // No best fit: not "e" for U+00E9, not a backslash for the yen sign, not 0x8160 for U+301C.
    EXPECT_EQ(WideToAnsi(u"\u00E9\u00A5\u301C\u20AC"), "????");
    // What came from bytes without a character goes back to those bytes.
    EXPECT_EQ(WideToAnsi(u"\u0080\uF8F0\uF8F1\u30FB"), "\x80\xA0\xFD\x81\x45");
}

TEST(WideToAnsiCp1252, EveryHighByteMakesTheRoundTrip) {
    if (AnsiCodePage() != 1252) GTEST_SKIP() << "needs 1252 as the ANSI code page";
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
    // loop. The range includes the five bytes without a character.
    for (int byte = 0x80; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
    EXPECT_EQ(WideToAnsi(FromAnsi(bytes).c_str()), bytes);
}

// The euro sign and U+00E9 have bytes; the kanji, the half-width katakana and the full-width "a"
// become one question mark each, the last without falling back to a plain "a".
TEST(WideToAnsiCp1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
    if (AnsiCodePage() != 1252) GTEST_SKIP() << "needs 1252 as the ANSI code page";
    EXPECT_EQ(WideToAnsi(u"\u20AC\u00E9\u65E5\uFF71\uFF41"), "\x80\xE9???");
}

// Null is accepted and reads as empty text; neither answer depends on the code page, so nothing is
// skipped.
TEST(WideToAnsi, NullAndEmptyGiveEmptyText) {
    EXPECT_EQ(WideToAnsi(nullptr), "");
    EXPECT_EQ(WideToAnsi(u""), "");
}

#ifndef _WIN32
// ---- Linux only: the ANSI code page from the environment, and paths ---------------------------

struct LocaleCase {
    // In the four variables below a null pointer stands for one that is not set, as in the
    // NothingSet row, while "" sets it to empty text.
    const char* name;
    const char* forced;  // QENT_ACP
    const char* all;     // LC_ALL
    const char* ctype;   // LC_CTYPE
    const char* lang;    // LANG
    unsigned codePage;
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& c) {
    return out << c.name;
}

class AnsiCodePageFromEnvironment : public testing::TestWithParam<LocaleCase> {};

TEST_P(AnsiCodePageFromEnvironment, FollowsTheVariables) {
    const LocaleCase& c = GetParam();
    // All four are set or cleared before the question is asked, so that the locale of the machine
    // cannot leak into a row. When the rows share a process, they pass only if AnsiCodePage()
    // looks at the variables anew.
    test::ScopedEnvironmentVariable forced("QENT_ACP", c.forced);
    test::ScopedEnvironmentVariable all("LC_ALL", c.all);
    test::ScopedEnvironmentVariable ctype("LC_CTYPE", c.ctype);
    test::ScopedEnvironmentVariable lang("LANG", c.lang);
    EXPECT_EQ(AnsiCodePage(), c.codePage);
}

// The order is QENT_ACP, LC_ALL, LC_CTYPE, LANG. A forced number counts if strtoul reads something
// other than 0, so " 932 pages" is 932 and "x1252" is passed over. After that the language
// decides, not the encoding: ja_JP.eucJP and plain ja_JP both give 932, and the other locales here
// give 1252.
INSTANTIATE_TEST_SUITE_P(
    Table, AnsiCodePageFromEnvironment,
    testing::Values(LocaleCase{"ForcedNumberWins", "65001", "ja_JP.UTF-8", nullptr, nullptr, 65001},
                    LocaleCase{"EmptyForcedNumberIsIgnored", "", "ja_JP.UTF-8", nullptr, nullptr, 932},
                    LocaleCase{"ForcedNumberReadAsStrtoulReadsIt", " 932 pages", "C", nullptr, nullptr, 932},
                    LocaleCase{"ForcedTextWithoutANumberIsIgnored", "x1252", "ja_JP.UTF-8", nullptr, nullptr, 932},
                    LocaleCase{"ForcedZeroIsIgnored", "0", "ja_JP.UTF-8", nullptr, nullptr, 932},
                    LocaleCase{"JapaneseLocale", nullptr, "ja_JP.UTF-8", nullptr, nullptr, 932},
                    LocaleCase{"AllCategoriesBeforeLang", nullptr, "C", nullptr, "ja_JP.UTF-8", 1252},
                    LocaleCase{"CharacterTypesBeforeLang", nullptr, nullptr, "ja_JP.eucJP", "en_US.UTF-8", 932},
                    LocaleCase{"LangAlone", nullptr, nullptr, nullptr, "ja_JP", 932},
                    LocaleCase{"Posix", nullptr, "POSIX", nullptr, nullptr, 1252},
                    LocaleCase{"EnglishInUtf8", nullptr, "en_US.UTF-8", nullptr, nullptr, 1252},
                    LocaleCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, 1252}),
    test::CaseName());

TEST(NativePath, EveryBackslashOfAnAsciiPathBecomesASlashWhereverItStands) {
    // Paths of every length across a few machine words, a backslash at each place in turn, beside
    // the bytes next to it in value; ASCII reads the same in every code page.
    for (size_t length = 1; length <= 24; ++length) {
        // With every length up to 24 this makes 300 paths, so a backslash is tried at each offset
        // of a word and in the tail after the last whole one.
        for (size_t at = 0; at < length; ++at) {
            std::string path(length, ']');
            // '[' and ']' are 0x5B and 0x5D, either side of the backslash's 0x5C, and would be
            // changed by a comparison that is off by one. For length 5 and place 0 the path is
            // "\[]\/" and the answer "/[]//".
            for (size_t k = 0; k < length; ++k) path[k] = "a[]\\/"[k % 5];
            path[at] = '\\';
            std::string expected = path;
            // The expected path comes from the plainest loop, one byte at a time, which is right
            // here because the path is pure ASCII.
            for (char& c : expected)
                if (c == '\\') c = '/';
            EXPECT_EQ(NativePath(path), expected) << path;
        }
    }
}

TEST(NativePathCp932, ABackslashEndingADoubleByteCharacterIsNoSeparator) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    // 0x83 0x5C is the katakana "so"; the backslashes around it are separators.
    EXPECT_EQ(NativePath("C\\\x83\x5C\\x.txt"), "C/\xE3\x82\xBD/x.txt");
    // Shows that the bytes change as well as the separators: two pairs become two UTF-8 sequences
    // of three bytes each.
    EXPECT_EQ(NativePath("/tmp/\x93\xFA\x96\x7B\\a"), "/tmp/\xE6\x97\xA5\xE6\x9C\xAC/a");
}

TEST(NativePathCp1252, HighBytesBecomeUtf8AndBackslashesSlashes) {
    if (AnsiCodePage() != 1252) GTEST_SKIP() << "needs 1252 as the ANSI code page";
    EXPECT_EQ(NativePath("\\tmp\\caf\xE9\\\x80"), "/tmp/caf\xC3\xA9/\xE2\x82\xAC");
    // Separators are exchanged one for one: the doubled backslash stays two slashes and is not
    // collapsed.
    EXPECT_EQ(NativePath("a/b\\\\c"), "a/b//c");
}
#endif

}  // namespace
}  // namespace qent::platform
