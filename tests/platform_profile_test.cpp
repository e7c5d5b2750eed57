// INI reads through GetProfileString: the real GetPrivateProfileStringA on Windows, our reader on
// Linux, with one table of expectations taken from what the real function does under Wine.
#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "platform/platform.h"
#include "scratch.h"

namespace qent::platform {
namespace {

using namespace std::string_literals;

// Says what stands at the path when the read happens. kWritten creates a file even when the text
// is empty, so an empty file and a missing one are different cases. kMissing and kFolder also
// differ in their answers: the default 'dflt' in quotes comes back as 4 bytes for a missing file,
// but with its quotes, as 6, for a folder.
enum class File { kWritten, kMissing, kFolder };

// One row of the tables. The last two members have initialisers, so a row may stop after the
// expected buffer; a row that needs a code page has to spell out the file state first.
struct ProfileCase {
    const char* name;
    // A text with zero bytes in it, such as the UTF-16 file, needs the s suffix on its literal.
    // Without it the string would end at the first zero.
    std::string text;  // the file's bytes
    const char* section;
    const char* key;
    const char* defaultValue;
    uint32_t size;
    // The count leaves out the terminating zero. For a key list it includes the zero after each
    // name but not the closing one: k1, k2, K3, k1 and #hash give 3 + 3 + 3 + 3 + 6 = 18, while 19
    // bytes are written.
    uint32_t result;
    // May be at most kRoom bytes long, because Check also looks at the byte right after it.
    std::string written;  // the buffer afterwards up to its final zero; '#' is a byte not written
    File file = File::kWritten;
    unsigned ansiCodePage = 0;  // the code page the case needs, 0 for any
};

// gtest prints a parameter through this operator. Without it a failing case would be shown as a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const ProfileCase& c) {
    return out << c.name;
}

// Fills the buffer before the call, so that a byte the read skipped can be told from one it set to
// zero.
constexpr char kUnwritten = '#';
// The largest size a row may pass. Check's buffer is one byte longer, and a greater size would
// permit writes past its end.
constexpr uint32_t kRoom = 64;

// The two aliases below reuse this fixture under other suite names, so that rows bound to a code
// page get a table of their own while Check stays in one place.
class Profile : public testing::TestWithParam<ProfileCase> {
protected:
    void Check() {
        const ProfileCase& c = GetParam();
        // GTEST_SKIP returns from Check only, not from the test that called it. The test bodies
        // therefore do nothing after Check.
        if (c.ansiCodePage != 0 && AnsiCodePage() != c.ansiCodePage) {
            GTEST_SKIP() << "needs " << c.ansiCodePage << " as the ANSI code page";
        }
        // Full paths always: a bare name would be looked up in the Windows folder.
        test::ScratchDir dir;
        std::string path = dir.File("case.ini");
        // For kMissing neither branch runs, and the path names nothing in a fresh folder.
        if (c.file == File::kWritten) test::WriteBytes(path, c.text);
        if (c.file == File::kFolder) test::MakeFolder(path);

        char buffer[kRoom + 1];
        // std::string::copy adds no terminator, so all 65 bytes hold the fill character.
        std::string(kRoom + 1, kUnwritten).copy(buffer, kRoom + 1);
        // Passes the row's size, not the buffer's real one. A small buffer is thus simulated
        // inside a larger one, and a write past the stated size lands where it can be seen.
        const uint32_t result = GetProfileString(c.section, c.key, c.defaultValue, buffer, c.size, path);
        EXPECT_EQ(result, c.result);
        // Compares by length, since key lists hold zeros in the middle and a C string comparison
        // would stop at the first.
        EXPECT_EQ(std::string(buffer, c.written.size()), c.written);
        // With a size of 0 the expected text is empty, and this checks that even the first byte
        // was left alone.
        EXPECT_EQ(buffer[c.written.size()], kUnwritten) << "written beyond the expected bytes";
    }
};

using ProfileCp932 = Profile;
using ProfileCp1252 = Profile;

TEST_P(Profile, AnswersAsWindows) {
    Check();
}
// Each row of this suite asks for code page 932, so under another one the cases are reported as
// skipped, not failed.
TEST_P(ProfileCp932, AnswersAsWindows) {
    Check();
}
TEST_P(ProfileCp1252, AnswersAsWindows) {
    Check();
}

// The second k1 is listed again but its value is not reached. Only a semicolon starts a comment,
// also after blanks, so #hash is an ordinary key. [s] has the name of [S] in another case, which
// leaves its key "later" out of reach.
const std::string kTypical =
    "[S]\r\n"
    "k1=v1\r\n"
    "novalue\r\n"
    "k2=\r\n"
    "  K3  =  spaced value  \r\n"
    "k1=duplicate\r\n"
    ";comment=x\r\n"
    "  ;indented=x\r\n"
    "#hash=y\r\n"
    "[Empty]\r\n"
    "[s]\r\n"
    "later=1\r\n";

// Outer blanks go before the quotes do: the value of "spaced" is first trimmed to the quoted part,
// then loses the pair and keeps its 6 inner characters. The key "cut" needs a size of 5, although
// abc and its zero would fit in 4.
const std::string kQuotes =
    "[Q]\r\n"
    "double=\"quoted\"\r\n"
    "single='quoted'\r\n"
    "unbalanced=\"open\r\n"
    "inner=\"a\"b\"\r\n"
    "mixed=\"x'\r\n"
    "spaced = \" kept \" \r\n"
    "inline=v ; no comment\r\n"
    "cut=\"abc\"\r\n";

// [U has no closing bracket, so it opens no section and u=2 still belongs to [S]. [W]]x closes at
// its last bracket and is named W]. The first line of [E] has an empty name, which makes the key
// list start with a zero and so count as empty. Lines before the first header are found under the
// section name "".
const std::string kOddLines =
    "top=before any section\r\n"
    "[S]\r\n"
    "[U\r\n"
    "u=2\r\n"
    "[T] text after the bracket\r\n"
    "t=1\r\n"
    "[W]]x\r\n"
    "w=4\r\n"
    "\t[ V ]\t\r\n"
    "\tk\t=\tv v\t\x1A\r\n"
    "[E]\r\n"
    "=first\r\n"
    "e=1\r\n";

// The full list takes 3 * 6 + 1 = 19 bytes but needs a size of 20. At 19 it counts as cut: the
// result is 17 and the second closing zero is missing.
const std::string kNames = "[S]\r\nname1=a\r\nname2=b\r\nname4=c\r\n";
// Six characters, so a size of 7 is the first that holds the value with its zero.
const std::string kValue = "[S]\r\nk=abcdef\r\n";

// The expected buffers write their zeros out and use the s suffix: "\0"s is one written byte,
// while "" means nothing was written. A digit right after \0 would be read as part of the octal
// escape, so a listed name that begins with one needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    Table, Profile,
    testing::Values(
        // Key lists: names with terminators, a final one, and the count without it.
        ProfileCase{"KeyListSkipsLinesWithoutEqualsAndComments", kTypical, "S", nullptr, "", kRoom, 18,
                    "k1\0k2\0K3\0k1\0#hash\0\0"s},
        ProfileCase{"KeyListOfTheFirstSectionWhateverTheCase", kTypical, "s", nullptr, "", kRoom, 18,
                    "k1\0k2\0K3\0k1\0#hash\0\0"s},
        ProfileCase{"KeyListOfAnEmptySectionIsTheDefault", kTypical, "Empty", nullptr, "", kRoom, 0, "\0"s},
        ProfileCase{"KeyListOfAMissingSectionIsTheDefault", kTypical, "Nope", nullptr, "dflt", kRoom, 4, "dflt\0"s},
        ProfileCase{"KeyListStartingWithAnEmptyNameIsTheDefault", kOddLines, "E", nullptr, "d", kRoom, 1, "d\0"s},
        ProfileCase{"KeyListTakesABracketLineWithoutCloseAsKey", kOddLines, "S", nullptr, "", kRoom, 2, "u\0\0"s},
        ProfileCase{"KeyListOfLinesBeforeAnySection", kOddLines, "", nullptr, "", kRoom, 4, "top\0\0"s},
        // Values.
        ProfileCase{"FirstOfDuplicateKeys", kTypical, "S", "k1", "d", kRoom, 2, "v1\0"s},
        ProfileCase{"NamesCompareWithoutCase", kTypical, "s", "K1", "d", kRoom, 2, "v1\0"s},
        ProfileCase{"NamesAndValuesAreTrimmed", kTypical, " S ", " k3 ", "d", kRoom, 12, "spaced value\0"s},
        ProfileCase{"EmptyValue", kTypical, "S", "k2", "d", kRoom, 0, "\0"s},
        ProfileCase{"KeyWithoutEqualsIsTheDefault", kTypical, "S", "novalue", "d", kRoom, 1, "d\0"s},
        ProfileCase{"LaterSectionOfTheSameNameIsNotRead", kTypical, "S", "later", "d", kRoom, 1, "d\0"s},
        ProfileCase{"MissingKeyCopiesTheDefault", kTypical, "S", "nope", "dflt", kRoom, 4, "dflt\0"s},
        ProfileCase{"MissingSectionCopiesTheDefault", kTypical, "Nope", "k1", "dflt", kRoom, 4, "dflt\0"s},
        ProfileCase{"DefaultLosesTrailingBlanksOnly", kTypical, "S", "nope", "  d  ", kRoom, 3, "  d\0"s},
        ProfileCase{"NullDefaultIsEmpty", kTypical, "S", "nope", nullptr, kRoom, 0, "\0"s},
        ProfileCase{"DoubleQuotesStripped", kQuotes, "Q", "double", "", kRoom, 6, "quoted\0"s},
        ProfileCase{"SingleQuotesStripped", kQuotes, "Q", "single", "", kRoom, 6, "quoted\0"s},
        ProfileCase{"UnbalancedQuoteStays", kQuotes, "Q", "unbalanced", "", kRoom, 5, "\"open\0"s},
        ProfileCase{"OnlyTheOuterPairGoes", kQuotes, "Q", "inner", "", kRoom, 3, "a\"b\0"s},
        ProfileCase{"MixedQuotesStay", kQuotes, "Q", "mixed", "", kRoom, 3, "\"x'\0"s},
        ProfileCase{"BlanksInsideQuotesStay", kQuotes, "Q", "spaced", "", kRoom, 6, " kept \0"s},
        ProfileCase{"NoInlineComments", kQuotes, "Q", "inline", "", kRoom, 14, "v ; no comment\0"s},
        ProfileCase{"QuotedDefaultStripped", kQuotes, "Q", "nope", "'d'", kRoom, 1, "d\0"s},
        ProfileCase{"CarriageReturnsAloneEndLines", "[S]\rk1=v1\rk2=v2\r\r[T]\rx=y\r", "T", "x", "", kRoom, 1, "y\0"s},
        ProfileCase{"CarriageReturnsAloneEndListedLines", "[S]\rk1=v1\rk2=v2\r\r[T]\rx=y\r", "S", nullptr, "", kRoom, 6,
                    "k1\0k2\0\0"s},
        ProfileCase{"BracketLineWithoutCloseIsNoSection", kOddLines, "U", "u", "d", kRoom, 1, "d\0"s},
        ProfileCase{"TextAfterTheBracketIgnored", kOddLines, "T", "t", "d", kRoom, 1, "1\0"s},
        ProfileCase{"SectionNameRunsToTheLastBracket", kOddLines, "W]", "w", "d", kRoom, 1, "4\0"s},
        ProfileCase{"TabsAndEndOfFileMarkTrimmed", kOddLines, "V", "k", "d", kRoom, 3, "v v\0"s},
        ProfileCase{"KeyBeforeAnySection", kOddLines, "", "top", "d", kRoom, 18, "before any section\0"s},
        ProfileCase{"Utf8ByteOrderMarkSkipped", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "", kRoom, 1, "v\0"s},
        ProfileCase{"Utf16File", "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0"s, "S", "k", "", kRoom, 1, "v\0"s},
        ProfileCase{"SectionNames", kOddLines, nullptr, nullptr, "d", kRoom, 11, "S\0T\0W]\0V\0E\0\0"s},
        // Files that are not there or cannot be read.
        ProfileCase{"MissingFileValueIsTheDefault", "", "S", "k", "'dflt'", kRoom, 4, "dflt\0"s, File::kMissing},
        ProfileCase{"MissingFileKeyListIsTheDefault", "", "S", nullptr, "", kRoom, 0, "\0"s, File::kMissing},
        ProfileCase{"FolderKeepsTheQuotesOfTheDefault", "", "S", "k", "'dflt'", kRoom, 6, "'dflt'\0"s, File::kFolder},
        ProfileCase{"EmptyFile", "", "S", "k", "d", kRoom, 1, "d\0"s},
        // Too small a buffer for a key list: the last name is cut, one zero follows, size - 2.
        ProfileCase{"KeyListNoRoom", kNames, "S", nullptr, "", 0, 0, ""},
        ProfileCase{"KeyListRoomForNothing", kNames, "S", nullptr, "", 2, 0, "\0"s},
        ProfileCase{"KeyListFirstNameCut", kNames, "S", nullptr, "", 3, 1, "n\0"s},
        ProfileCase{"KeyListRoomForOneName", kNames, "S", nullptr, "", 8, 6, "name1\0\0"s},
        ProfileCase{"KeyListSecondNameCut", kNames, "S", nullptr, "", 12, 10, "name1\0name\0"s},
        ProfileCase{"KeyListShortOfTheFinalZero", kNames, "S", nullptr, "", 19, 17, "name1\0name2\0name4\0"s},
        ProfileCase{"KeyListExactFit", kNames, "S", nullptr, "", 20, 18, "name1\0name2\0name4\0\0"s},
        // Too small a buffer for a value: cut to size - 1.
        ProfileCase{"ValueNoRoom", kValue, "S", "k", "", 0, 0, ""},
        ProfileCase{"ValueRoomForTheZero", kValue, "S", "k", "", 1, 0, "\0"s},
        ProfileCase{"ValueCut", kValue, "S", "k", "", 4, 3, "abc\0"s},
        ProfileCase{"ValueExactFit", kValue, "S", "k", "", 7, 6, "abcdef\0"s},
        ProfileCase{"DefaultCut", kValue, "S", "nope", "xyzuvw", 3, 2, "xy\0"s},
        // A cut that falls just before a closing quote takes the last character that fits instead.
        ProfileCase{"QuotedValueCutBeforeTheQuote", kQuotes, "Q", "cut", "", 4, 2, "ab\0"s},
        ProfileCase{"QuotedValueFits", kQuotes, "Q", "cut", "", 5, 3, "abc\0"s}),
    test::CaseName());

// Code page 932: the file is read as characters, and a buffer cut never splits one; the byte that
// the second half would have taken is left as it was.
const std::string kJapanese =
    "[S]\r\nv=\x93\xFA\x96\x7B\x8C\xEA"
    "ab\r\n\x93\xFA\x96\x7B=1\r\nab=2\r\nbroken=a\x82\r\n";

// With a size of 4 there is room for 3 bytes: the first character takes 2, the second does not
// fit, and the third byte keeps its fill before the zero. The result is still 3. A cut key list
// here answers size - 1, as 5 for 6, where the single-byte table has size - 2. Literals are split
// after \xEA because the hex escape would take the following "ab" as digits.
INSTANTIATE_TEST_SUITE_P(
    Ansi, ProfileCp932,
    testing::Values(
        ProfileCase{"DoubleByteValue", kJapanese, "S", "v", "", kRoom, 8,
                    "\x93\xFA\x96\x7B\x8C\xEA"
                    "ab\0"s,
                    File::kWritten, 932},
        ProfileCase{"DoubleByteKeyName", kJapanese, "S", "\x93\xFA\x96\x7B", "", kRoom, 1, "1\0"s, File::kWritten, 932},
        ProfileCase{"ValueCutBeforeADoubleByteCharacter", kJapanese, "S", "v", "", 4, 3, "\x93\xFA#\0"s, File::kWritten,
                    932},
        ProfileCase{"ValueCutAfterADoubleByteCharacter", kJapanese, "S", "v", "", 5, 4, "\x93\xFA\x96\x7B\0"s,
                    File::kWritten, 932},
        ProfileCase{"ValueCutBeforeTheFirstCharacter", kJapanese, "S", "v", "", 2, 1, "#\0"s, File::kWritten, 932},
        ProfileCase{"KeyListCutBeforeADoubleByteCharacter", kJapanese, "S", nullptr, "", 6, 5, "v\0\x93\xFA#\0"s,
                    File::kWritten, 932},
        ProfileCase{"KeyListCutAfterADoubleByteName", kJapanese, "S", nullptr, "", 8, 7, "v\0\x93\xFA\x96\x7B\0\0"s,
                    File::kWritten, 932},
        // A lead byte before the line end takes the carriage return with it and reads as U+30FB.
        ProfileCase{"BrokenPairReadsAsMiddleDot", kJapanese, "S", "broken", "", kRoom, 3, "a\x81\x45\0"s,
                    File::kWritten, 932}),
    test::CaseName());

// The two UTF-8 bytes C3 A9 become the single byte E9, hence 4 and not 5. In the second row 93 FA,
// one character in code page 932, are two here, so the cut at a size of 3 may fall right after
// them.
INSTANTIATE_TEST_SUITE_P(Ansi, ProfileCp1252,
                         testing::Values(
                             // A UTF-8 file with a byte-order mark is given in the ANSI code page.
                             ProfileCase{"Utf8FileInTheAnsiCodePage", "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n", "S", "k",
                                         "", kRoom, 4, "caf\xE9\0"s, File::kWritten, 1252},
                             ProfileCase{"HighBytesAreCharacters", "[S]\r\nk=\x93\xFA\x80\r\n", "S", "k", "", 3, 2,
                                         "\x93\xFA\0"s, File::kWritten, 1252}),
                         test::CaseName());

}  // namespace
}  // namespace qent::platform
