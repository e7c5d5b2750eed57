/*
 * Tests the rewriting of a settings file to six fixed setting lines, first on strings and then on
 * real files. The string tests pass an old text to ForceResourceDefaults and compare the new text
 * and the changed flag, which tells of settings replaced or added, not of line ends or dropped
 * header lines. The file tests write bytes into a scratch folder, call the export
 * QentSetResourceDefault and compare its result and the bytes left behind. Some of them arm a
 * fault that makes a file step fail, and it has to be disarmed again before other tests run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "file_protection.h"
#include "platform/fault_injection.h"
#include "platform/platform.h"
#include "scratch.h"
#include "settings/resource_defaults.h"
#include "write_protected_folder.h"

namespace qent {
namespace {

using test::Exists;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// The six lines stand in row order: missing ones are added to a file in this order, and a test
// below indexes them by row. The whole line has to match, so the leading tab counts:
// "BOOL8_OPTION: YES" without it is replaced and reported as a change.
const std::string kBool8 = "\tBOOL8_OPTION: YES";
const std::string kIndex = "\tINDEX_CHECK: NO";
const std::string kBoot = "\tBOOT_PROJECT: NO";
const std::string kProcess = "\tPROCESS_DATA: MARKED";
const std::string kCsv = "\tCSV: MARKED";
const std::string kReserve = "\tUSE_RESERVE: MARKED_POUS";

// Each line followed by `end`.
std::string Lines(std::initializer_list<std::string> lines, const std::string& end = "\r\n") {
    // `end` follows the last line too, so a case that needs a text without a final line end cuts
    // it off or writes the text out itself.
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// A file as it is written: header, `body`, footer, CR LF after each.
std::string Written(std::initializer_list<std::string> body) {
    std::string text = "RESOURCE\r\n";
    for (const std::string& line : body) text += line + "\r\n";
    return text + "END_RESOURCE\r\n";
}

// Defined after the six lines it is built from, because namespace-scope objects of one file are
// initialised in the order of their definitions. Forcing this text again gives the same bytes and
// no change.
const std::string kDefaultsOnly = Written({kBool8, kIndex, kBoot, kProcess, kCsv, kReserve});

struct Forced {
    std::string text;
    // Can be false while `text` differs from the input, for instance when only bare line feeds
    // became CR LF.
    bool changed;
};

// 1252 is a single-byte code page, so by default a key is found wherever its bytes stand.
Forced Force(const std::string& oldText, unsigned codePage = 1252) {
    Forced result{std::string(), false};
    result.text = ForceResourceDefaults(oldText, codePage, result.changed);
    return result;
}

// ---- The rewritten text ----------------------------------------------------------------------

struct ForceCase {
    // Printed on failure, since the test names carry only the index of the case, such as Case0.
    const char* what;
    std::string oldText;
    std::string newText;
    bool changed;
};

class ForceResourceDefaultsCases : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceResourceDefaultsCases, GivesTheFileAsWritten) {
    const ForceCase& c = GetParam();
    const Forced forced = Force(c.oldText);
    EXPECT_EQ(forced.text, c.newText) << c.what;
    EXPECT_EQ(forced.changed, c.changed) << c.what;
}

// Built by count, because appending the literal "\0" to a string would add nothing.
const std::string kNul(1, '\0');

// A line holding RESOURCE is dropped, one holding a key becomes that key's setting where it
// stands, and settings found in no line are added last, before the footer. "\tPROCESS_DATA: CSV"
// equals no setting, so it becomes the PROCESS_DATA line; that uses it up, and CSV counts as
// missing and is added after USE_RESERVE. Lines end at a line feed, and one CR before it goes with
// it, so "\tNOTE: three\r" followed by CR LF keeps its own CR.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceResourceDefaultsCases,
    ::testing::Values(
        ForceCase{"empty file", "", kDefaultsOnly, true},
        ForceCase{"header and footer only", "RESOURCE\r\nEND_RESOURCE\r\n", kDefaultsOnly, true},
        ForceCase{"the six settings exactly", kDefaultsOnly, kDefaultsOnly, false},
        ForceCase{"bare line feeds",
                  Lines({"RESOURCE", kBool8, kIndex, kBoot, kProcess, kCsv, kReserve, "END_RESOURCE"}, "\n"),
                  kDefaultsOnly, false},
        ForceCase{"no line end after the footer", kDefaultsOnly.substr(0, kDefaultsOnly.size() - 2), kDefaultsOnly,
                  false},
        ForceCase{"mixed line ends",
                  "RESOURCE\n" + kBool8 + "\r\n" + kIndex + "\n" + kBoot + "\r\n" + kProcess + "\n" + kCsv + "\n" +
                      kReserve + "\r\nEND_RESOURCE",
                  kDefaultsOnly, false},
        ForceCase{"a line with two keys counts for the first row it differs from",
                  Written({kBool8, kIndex, kBoot, "\tPROCESS_DATA: CSV", kReserve}),
                  Written({kBool8, kIndex, kBoot, kProcess, kReserve, kCsv}), true},
        ForceCase{"a key inside another setting's name or value takes the whole line",
                  Written({kBool8, kIndex, "\tMY_BOOT_PROJECT_NAME: Plant", kProcess, "\tEXPORT: CSV files", kReserve}),
                  Written({kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}), true},
        ForceCase{"no leading tab, a trailing blank",
                  Written({"BOOL8_OPTION: YES", kIndex + " ", kBoot, kProcess, kCsv, kReserve}), kDefaultsOnly, true},
        ForceCase{"keys are case-sensitive", Written({"\tbool8_option: YES", kIndex, kBoot, kProcess, kCsv, kReserve}),
                  Written({"\tbool8_option: YES", kIndex, kBoot, kProcess, kCsv, kReserve, kBool8}), true},
        ForceCase{"two lines of one key both become its setting",
                  Written({"\tCSV: NONE", kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}),
                  Written({kCsv, kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}), true},
        ForceCase{"two equal lines of one key stay as they are",
                  Written({kCsv, kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}),
                  Written({kCsv, kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}), false},
        ForceCase{"lines containing RESOURCE are dropped without a change",
                  Lines({"RESOURCE ResA (TypeA)", kBool8, "\tRESOURCE_NAME: ResA", kIndex, kBoot, kProcess, kCsv,
                         kReserve, "END_RESOURCE ResA"}),
                  kDefaultsOnly, false},
        ForceCase{"lines outside the old header and footer stay in their order before the added settings",
                  Lines({"first", "RESOURCE", kBool8, kIndex, kBoot, kProcess, kReserve, "END_RESOURCE", "last"}),
                  Written({"first", kBool8, kIndex, kBoot, kProcess, kReserve, "last", kCsv}), true},
        ForceCase{"empty lines are lines",
                  Lines({"", "RESOURCE", "", kBool8, kIndex, kBoot, kProcess, kCsv, kReserve, "", "END_RESOURCE", ""}),
                  Written({"", "", kBool8, kIndex, kBoot, kProcess, kCsv, kReserve, "", ""}), false},
        ForceCase{"a bare CR stays inside its line",
                  Written({"\tNOTE: one\rtwo", "\tNOTE: three\r", kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}),
                  Written({"\tNOTE: one\rtwo", "\tNOTE: three\r", kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}),
                  false},
        ForceCase{"a file with CR line ends only is one line, and it contains RESOURCE",
                  "RESOURCE\r" + kBool8 + "\r\tMINE: 1\rEND_RESOURCE\r", kDefaultsOnly, true},
        ForceCase{
            "NUL bytes are kept, and a key after one is found",
            Written({"\tNOTE: a" + kNul + "b" + kNul, kBool8, kIndex, kBoot, kProcess, "x" + kNul + "CSV", kReserve}),
            Written({"\tNOTE: a" + kNul + "b" + kNul, kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}), true}),
    [](const ::testing::TestParamInfo<ForceCase>& param) { return "Case" + std::to_string(param.index); });

// If the seen rows were kept from the full file of the first call, the empty text of the second
// would get no settings at all.
TEST(ForceResourceDefaults, EveryCallStartsWithNoSettingSeen) {
    EXPECT_FALSE(Force(kDefaultsOnly).changed);
    const Forced afterFullFile = Force("");
    EXPECT_EQ(afterFullFile.text, kDefaultsOnly);
    EXPECT_TRUE(afterFullFile.changed);
}

// A line that is a setting line as it stands is kept without a search for the keys, so each
// setting line must name its own key alone and no header: after a byte in front of it, the search
// itself tells which rows it names.
TEST(ForceResourceDefaults, EachSettingLineNamesItsOwnRowAlone) {
    // Has to stand in the row order that ForceResourceDefaults uses, as `row` indexes both this
    // array and the seen rows.
    const std::string settings[] = {kBool8, kIndex, kBoot, kProcess, kCsv, kReserve};
    for (size_t row = 0; row < kResourceDefaultRows; ++row) {
        bool changed = false;
        SeenRows seen{};
        // The "x" makes the line differ from the setting, so it goes through the key search.
        // `seen` reports only rows found in the old text: the other five are added to the new text
        // and still stay false.
        const std::string text = ForceResourceDefaults(Written({"x" + settings[row]}), 1252, changed, seen);
        SeenRows own{};
        own[row] = true;
        EXPECT_EQ(seen, own) << settings[row];
        // The setting has to start right after the header, at offset 10. Had the line been kept
        // with its "x", the setting would be found at 11.
        EXPECT_EQ(text.find(settings[row] + "\r\n"), std::string("RESOURCE\r\n").size()) << settings[row];
    }
}

TEST(ForceResourceDefaults, KeepsALineOf100000BytesWhole) {
    // The note holds no key and all six settings are present, so the file has to come back byte
    // for byte.
    const std::string note = "\tNOTE: " + std::string(100000, 'x');
    const std::string file = Written({note, kBool8, kIndex, kBoot, kProcess, kCsv, kReserve});
    const Forced kept = Force(file);
    EXPECT_EQ(kept.text, file);
    EXPECT_FALSE(kept.changed);

    // A key at the very end of the long line still takes it.
    const Forced replaced = Force(Written({std::string(100000, 'y') + "USE_RESERVE"}));
    // The row that was found takes the place of the long line, first in the body, and the five
    // missing ones follow in row order.
    EXPECT_EQ(replaced.text, Written({kReserve, kBool8, kIndex, kBoot, kProcess, kCsv}));
    EXPECT_TRUE(replaced.changed);
}

TEST(ForceResourceDefaults, WritesAFileOf70000LinesWhole) {
    std::string oldText = "RESOURCE\n";
    std::string expected = "RESOURCE\r\n";
    for (int i = 0; i < 70000; ++i) {
        const std::string line = "\tITEM_" + std::to_string(i) + ": " + std::to_string(i * 7);
        oldText += line + (i % 3 == 0 ? "\n" : "\r\n");
        expected += line + "\r\n";
    }
    oldText += "END_RESOURCE\n";
    expected += Lines({kBool8, kIndex, kBoot, kProcess, kCsv, kReserve}) + "END_RESOURCE\r\n";
    const Forced forced = Force(oldText);
    // Gives a readable failure where the next check can only say that the texts differ.
    EXPECT_EQ(forced.text.size(), expected.size());
    EXPECT_TRUE(forced.text == expected);  // not printed: several megabytes
    EXPECT_TRUE(forced.changed);
}

// 0x83 is a Shift-JIS lead byte: 0x83 0x43 and 0x83 0x52 are each one character, whose second
// bytes are the 'C' of "CSV" and the 'R' of "RESOURCE".
const std::string kLead = "\x83";
// In 932 the bytes 83 43 53 56 are one character followed by "SV", so the line holds no CSV. In
// 1252 the same bytes are four characters, and the last three are CSV.
const std::string kCsvAfterLead = "\tNOTE: " + kLead + "CSV";
// Here 83 43 is a whole character and a complete CSV follows it. "\x43" stands apart from "CSV"
// because \x43C would be read as a single hex escape.
const std::string kCsvAfterCharacter = "\tNOTE: " + kLead + "\x43" + "CSV";
const std::string kResourceAfterLead = kLead + "RESOURCE";

struct CodePageCase {
    const char* what;
    unsigned codePage;
    std::string line;
    std::string newText;
};

TEST(ForceResourceDefaultsCp932, NeverMatchesFromTheSecondByteOfADoubleByteCharacter) {
    const std::string others[] = {kBool8, kIndex, kBoot, kProcess, kReserve};
    // Builds both sides of a case: the old file, with nothing added, and the expected one, with
    // the settings that forcing adds at the end. An empty `line` is left out, which is how a
    // dropped line is expected.
    auto withOthers = [&](const std::string& line, std::initializer_list<std::string> added) {
        std::string text = "RESOURCE\r\n";
        for (const std::string& other : others) text += other + "\r\n";
        text += line.empty() ? "" : line + "\r\n";
        for (const std::string& extra : added) text += extra + "\r\n";
        return text + "END_RESOURCE\r\n";
    };
    // CSV is missing from the five other lines, so the result shows how `line` was read: kept
    // whole with CSV added at the end, replaced by CSV in its place, or dropped with CSV added.
    const CodePageCase cases[] = {
        {"trail byte starts CSV", 932, kCsvAfterLead, withOthers(kCsvAfterLead, {kCsv})},
        {"the same bytes in 1252", 1252, kCsvAfterLead, withOthers(kCsv, {})},
        {"CSV after a whole character", 932, kCsvAfterCharacter, withOthers(kCsv, {})},
        {"trail byte starts RESOURCE", 932, kResourceAfterLead, withOthers(kResourceAfterLead, {kCsv})},
        {"RESOURCE in 1252", 1252, kResourceAfterLead, withOthers("", {kCsv})},
    };
    for (const CodePageCase& c : cases) {
        bool changed = false;
        const std::string oldText = withOthers(c.line, {});
        EXPECT_EQ(ForceResourceDefaults(oldText, c.codePage, changed), c.newText) << c.what;
        // None of the old texts has the exact CSV line, so a setting is replaced or added in each
        // case.
        EXPECT_TRUE(changed) << c.what;
    }
}

// Disarms the fault when the scope is left, also when a failed ASSERT returns early. The value -1
// means that no step is made to fail.
struct FaultsOff {
    ~FaultsOff() { platform::FailHeldFileOperationAfter(-1); }
};

// ---- The export on real files ----------------------------------------------------------------

class SetResourceDefault : public ::testing::Test {
protected:
    std::string SettingsFile(const std::string& name) const { return dir_.File(name + ".SET"); }
    // Passes the folder and the bare name, since the export adds ".SET" itself.
    int32_t Run(const std::string& name) const { return QentSetResourceDefault(dir_.Path().c_str(), name.c_str()); }

    // gtest makes a new fixture object for each test, so each test has a ScratchDir of its own.
    ScratchDir dir_;
};

std::string Fixture(const std::string& name) {
    return ReadBytes(std::string(QENT_FIXTURES) + "/settings/" + name);
}

TEST_F(SetResourceDefault, ChangesAFileOnceAndThenRewritesTheSameBytes) {
    const std::string expected = Fixture("typical.expected.SET");
    // Stops here if the fixture could not be read, before a result is compared with the marker
    // text.
    ASSERT_NE(expected, "<missing>");
    WriteBytes(SettingsFile("ResA"), Fixture("typical.SET"));
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), expected);
    // This run reads the output of the first one, so the settings just written have to be
    // recognised as they stand.
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_UNCHANGED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), expected);
}

TEST_F(SetResourceDefault, GivesLineEndsToAnUnchangedFile) {
    const std::string bareLineFeeds =
        Lines({"RESOURCE", kBool8, kIndex, "\tNOTE: a\rb", kBoot, kProcess, kCsv, kReserve, "END_RESOURCE"}, "\n");
    WriteBytes(SettingsFile("ResA"), bareLineFeeds);
    // The result tells of settings only: the file is rewritten with CR LF, yet the call reports it
    // as unchanged. The CR inside the note is no line end and stays.
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_UNCHANGED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")),
              Written({kBool8, kIndex, "\tNOTE: a\rb", kBoot, kProcess, kCsv, kReserve}));
}

TEST_F(SetResourceDefault, KeepsTheOrderOfLargeFilesWithEveryKindOfLineEnd) {
    // One line of 301008 bytes: 7 for the prefix, 300000, the CR and 1000.
    const std::string longLine = "\tNOTE: " + std::string(300000, 'n') + "\r" + std::string(1000, 'm');
    // The first line stands before the old header and holds a bare CR. The old header is dropped
    // and a new one written first, so this line ends up behind it.
    std::string oldText = "before\rthe header\nRESOURCE\r\n";
    std::string expected = "RESOURCE\r\nbefore\rthe header\r\n";
    for (int i = 0; i < 20000; ++i) {
        std::string line = "\tITEM_" + std::to_string(i) + ": " + (i % 5 == 0 ? std::string("a\rb") : "v");
        if (i == 9000) line = longLine;
        if (i == 12345) line = "\tUSE_RESERVE: ALL";
        oldText += line + (i % 2 == 0 ? "\r\n" : "\n");
        // Item 12345 names USE_RESERVE and becomes that setting in its place, so only the other
        // five are added at the end.
        expected += (i == 12345 ? kReserve : line) + "\r\n";
    }
    // The last line comes after the footer and has no line end. It gets a CR LF and stays ahead of
    // the added settings.
    oldText += "END_RESOURCE\r\n\tAFTER: 1";
    expected += "\tAFTER: 1\r\n" + Lines({kBool8, kIndex, kBoot, kProcess, kCsv}) + "END_RESOURCE\r\n";
    WriteBytes(SettingsFile("Big"), oldText);
    EXPECT_EQ(Run("Big"), QENT_SETTINGS_CHANGED);
    EXPECT_TRUE(ReadBytes(SettingsFile("Big")) == expected);  // not printed: megabytes
    EXPECT_EQ(Run("Big"), QENT_SETTINGS_UNCHANGED);
    EXPECT_TRUE(ReadBytes(SettingsFile("Big")) == expected);
}

TEST_F(SetResourceDefault, RefusesNullArgumentsAndTouchesNoFile) {
    // This text lacks all six settings, so a run that reached the file would change it.
    WriteBytes(SettingsFile("ResA"), "RESOURCE\r\n");
    // What a formatted null pointer would name.
    WriteBytes(SettingsFile("(null)"), "RESOURCE\r\n");
    EXPECT_EQ(QentSetResourceDefault(nullptr, "ResA"), QENT_SETTINGS_FAILED);
    EXPECT_EQ(QentSetResourceDefault(dir_.Path().c_str(), nullptr), QENT_SETTINGS_FAILED);
    EXPECT_EQ(QentSetResourceDefault(nullptr, nullptr), QENT_SETTINGS_FAILED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), "RESOURCE\r\n");
    EXPECT_EQ(ReadBytes(SettingsFile("(null)")), "RESOURCE\r\n");
}

TEST_F(SetResourceDefault, NeverCreatesAMissingFile) {
    EXPECT_EQ(Run("Missing"), QENT_SETTINGS_FAILED);
    EXPECT_FALSE(Exists(SettingsFile("Missing")));
}

TEST_F(SetResourceDefault, FailsOnADirectoryInPlaceOfTheFile) {
    test::MakeFolder(SettingsFile("ResA"));
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_FAILED);
    EXPECT_TRUE(Exists(SettingsFile("ResA")));
}

TEST_F(SetResourceDefault, FailsOnAReadOnlyFileAndLeavesIt) {
    WriteBytes(SettingsFile("ResA"), "RESOURCE\n");
    test::MakeReadOnly(SettingsFile("ResA"));
    // Finds out whether the permission bits bind this user. The temporary hold ends with the
    // condition, so it cannot be what makes the call below fail.
    if (platform::HeldFile::Open(SettingsFile("ResA")))
        GTEST_SKIP() << "this user may write to read-only files (root ignores the permission bits)";
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_FAILED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), "RESOURCE\n");
}

// As a plain user: a folder in which no new file can be made, the file in it writable. The new
// bytes go over the old ones before the tail is cut, so a failure at the cut leaves them all there.
TEST_F(SetResourceDefault, RewritesAFileInAWriteProtectedFolderInPlace) {
    // Longer than its defaults, as the name on its first line goes.
    const std::string old = "RESOURCE " + std::string(300, 'x') + "\r\n" +
                            Written({"\tBOOL8_OPTION: NO", kIndex, kBoot, kProcess, kCsv, kReserve}).substr(10);
    // The old file is 300 bytes longer than the new text: its first line takes 311 bytes instead
    // of 10, and NO is one byte shorter than YES. The substr(10) above takes off the header that
    // Written puts first. The checks below measure the leftover tail against this new text, so it
    // is confirmed here.
    ASSERT_EQ(Force(old).text, kDefaultsOnly);
    WriteBytes(SettingsFile("ResA"), old);
    const test::WriteProtectedFolder noNewFiles(dir_.Path());
    {
        // Confirms the two conditions the test rests on: the file itself opens, but making a new
        // file beside it is refused. The block ends this hold, because the call below would fail
        // while it lasts.
        std::optional<platform::HeldFile> held = platform::HeldFile::Open(SettingsFile("ResA"));
        ASSERT_TRUE(held.has_value()) << "the file itself must stay writable";
        ASSERT_FALSE(held->BeginReplace()) << "a new file could be made in the folder";
        ASSERT_EQ(platform::LastFileError(), platform::FileError::kAccessDenied);
    }
    // The steps: the read, the new file refused, the write in place, the cut of the tail.
    platform::FailHeldFileOperationAfter(3);
    // Three steps pass and the fourth, the cut, fails. The refused new file counts as one of the
    // three.
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_FAILED);
    platform::FailHeldFileOperationAfter(-1);
    // The new text lies over the start of the file, with the last 300 bytes of the old one still
    // behind it.
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), kDefaultsOnly + old.substr(kDefaultsOnly.size()));

    // The failed run left a mix of both texts, so the old one is put back before the run without a
    // fault.
    WriteBytes(SettingsFile("ResA"), old);
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), kDefaultsOnly);
    EXPECT_EQ(test::NamesIn(dir_.Path()), std::vector<std::string>{"ResA.SET"});
}

TEST_F(SetResourceDefault, FailsWhileAnotherOpenHoldsTheFileAndWorksAfterwards) {
    WriteBytes(SettingsFile("ResA"), "RESOURCE\n");
    {
        std::optional<platform::HeldFile> other = platform::HeldFile::Open(SettingsFile("ResA"));
        ASSERT_TRUE(other.has_value());
        // While `other` holds the file, the call gives up with a failure, and the check after the
        // block shows that the bytes stayed as they were.
        EXPECT_EQ(Run("ResA"), QENT_SETTINGS_FAILED);
    }
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), "RESOURCE\n");
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), kDefaultsOnly);
}

TEST_F(SetResourceDefault, TakesEmptyTextsAsTheyAre) {
    // An empty name is the file ".SET" in the directory.
    WriteBytes(dir_.File(".SET"), "");
    EXPECT_EQ(Run(""), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(dir_.File(".SET")), kDefaultsOnly);

    // Both empty: "\.SET", at the root of the current drive; it is not there to be created.
    if (Exists("\\.SET")) GTEST_SKIP() << "this machine has a \\.SET at its root, which the test leaves alone";
    EXPECT_EQ(QentSetResourceDefault("", ""), QENT_SETTINGS_FAILED);
    EXPECT_FALSE(Exists("\\.SET"));
}

TEST_F(SetResourceDefault, SkipsSecondBytesOfAnsiCharactersCp932) {
    // The export takes no code page argument, so this case can only run where the machine's own is
    // 932.
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs 932 as the ANSI code page";
    WriteBytes(SettingsFile("ResA"), Written({kBool8, kIndex, kBoot, kProcess, kCsvAfterLead, kReserve}));
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")),
              Written({kBool8, kIndex, kBoot, kProcess, kCsvAfterLead, kReserve, kCsv}));
}

// The new text is the old one cut short: what follows it must go, though no setting changed.
TEST_F(SetResourceDefault, ShortensAFileWhoseNewTextBeginsTheOldOne) {
    // All three old texts begin with the full new text and go on with a line that holds RESOURCE
    // and is therefore dropped. Comparing or writing only the length of the new text would leave
    // that line in the file.
    const struct {
        const char* what;
        std::string old;
    } cases[] = {
        {"a second footer", kDefaultsOnly + "END_RESOURCE\r\n"},
        {"a footer without a line end after the footer", kDefaultsOnly + "END_RESOURCE"},
        {"a header with more than the bare word last", kDefaultsOnly + "RESOURCE ResA\r\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(SettingsFile("ResA"), c.old);
        EXPECT_EQ(Run("ResA"), QENT_SETTINGS_UNCHANGED) << c.what;
        EXPECT_EQ(ReadBytes(SettingsFile("ResA")), kDefaultsOnly) << c.what;
    }
}

TEST_F(SetResourceDefault, LeavesAFileThatIsAtItsDefaultsUntouched) {
    WriteBytes(SettingsFile("ResA"), kDefaultsOnly);
    // Set thirty days back, so that a rewrite would show even where the file system keeps times
    // coarsely.
    std::filesystem::last_write_time(SettingsFile("ResA"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(30 * 24));
    // As the file system keeps it, which may be coarser than what was asked for.
    const auto stamp = std::filesystem::last_write_time(SettingsFile("ResA"));
    // Any step after the read fails: a call that makes a new file or flushes would give -1.
    FaultsOff faultsOff;
    platform::FailHeldFileOperationAfter(1);
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_UNCHANGED);
    platform::FailHeldFileOperationAfter(-1);
    EXPECT_EQ(std::filesystem::last_write_time(SettingsFile("ResA")), stamp);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), kDefaultsOnly);
    EXPECT_EQ(test::NamesIn(dir_.Path()), std::vector<std::string>{"ResA.SET"});
}

TEST_F(SetResourceDefault, KeepsTheFilesProtection) {
    WriteBytes(SettingsFile("ResA"), "RESOURCE\n");
    test::ProtectUnusually(SettingsFile("ResA"));
    // Read back after the change, so that the comparison uses what the system really stored. A
    // rewrite can put a new file in the place of the old one, and the protection then has to be
    // carried over to it.
    const std::string protection = test::ProtectionOf(SettingsFile("ResA"));
    EXPECT_EQ(Run("ResA"), QENT_SETTINGS_CHANGED);
    EXPECT_EQ(ReadBytes(SettingsFile("ResA")), kDefaultsOnly);
    EXPECT_EQ(test::ProtectionOf(SettingsFile("ResA")), protection);
}

// ---- A rewrite that cannot complete ----------------------------------------------------------

// Fails each step of the call in turn, until a call gets through.
void ExpectEveryFailureKeepsTheOldBytes(const std::string& dir, const std::string& oldBytes,
                                        const std::string& newBytes) {
    const std::string path = test::Join(dir, "ResA.SET");
    FaultsOff faultsOff;
    int failedRuns = 0;
    bool succeeded = false;
    // `operations` is the number of steps that pass before one fails: 0 fails the read, 1 the
    // making of the new file, and so on. The first call that gets through ends the loop, and 50
    // only bounds it in case none does.
    for (int operations = 0; operations < 50 && !succeeded; ++operations) {
        // Puts the starting state back, so that a round does not depend on what the one before it
        // left.
        WriteBytes(path, oldBytes);
        platform::FailHeldFileOperationAfter(operations);
        const int32_t result = QentSetResourceDefault(dir.c_str(), "ResA");
        // Disarmed at once, so that the fault covers the call alone.
        platform::FailHeldFileOperationAfter(-1);
        if (result == QENT_SETTINGS_FAILED) {
            ++failedRuns;
            EXPECT_TRUE(ReadBytes(path) == oldBytes) << "failure after " << operations << " operations";
        } else {
            succeeded = true;
            EXPECT_EQ(result, QENT_SETTINGS_CHANGED);
            EXPECT_TRUE(ReadBytes(path) == newBytes);
        }
        // Applies to failure and success alike: a new file made beside the old one has to be gone
        // or to have taken its name.
        EXPECT_EQ(test::NamesIn(dir), std::vector<std::string>{"ResA.SET"}) << "after " << operations;
    }
    EXPECT_TRUE(succeeded);
    // Reading, making the new file, writing it, flushing it and putting it in place each failed once.
    EXPECT_GE(failedRuns, 5);
}

TEST_F(SetResourceDefault, KeepsTheOldBytesOfAGrowingFileWhenAnyStepFails) {
    // Forcing replaces the BOOL8_OPTION line where it stands, keeps MINE and adds the other five
    // settings.
    const std::string oldBytes = "RESOURCE\n\tBOOL8_OPTION: NO\n\tMINE: 1\nEND_RESOURCE";
    const std::string newBytes = Written({kBool8, "\tMINE: 1", kIndex, kBoot, kProcess, kCsv, kReserve});
    ASSERT_GT(newBytes.size(), oldBytes.size());
    ExpectEveryFailureKeepsTheOldBytes(dir_.Path(), oldBytes, newBytes);
}

TEST_F(SetResourceDefault, KeepsTheOldBytesOfAShrinkingFileWhenAnyStepFails) {
    // The new text is 12999 bytes shorter: the header loses 4001 bytes, and the BOOT_PROJECT value
    // shrinks from 9000 bytes to the 2 of "NO". That line comes first in the old body, so its
    // setting comes first in the new one.
    const std::string oldBytes =
        Lines({"RESOURCE " + std::string(4000, 'r'), "\tBOOT_PROJECT: " + std::string(9000, 'y'), kBool8, kIndex,
               kProcess, kCsv, kReserve, "END_RESOURCE"});
    const std::string newBytes = Written({kBoot, kBool8, kIndex, kProcess, kCsv, kReserve});
    ASSERT_LT(newBytes.size(), oldBytes.size());
    ExpectEveryFailureKeepsTheOldBytes(dir_.Path(), oldBytes, newBytes);
}

// After a failure the file still has to exist with no bytes in it, as both its content and the
// names in the folder are checked.
TEST_F(SetResourceDefault, KeepsAnEmptyFileEmptyWhenAnyStepFails) {
    ExpectEveryFailureKeepsTheOldBytes(dir_.Path(), "", kDefaultsOnly);
}

}  // namespace
}  // namespace qent
