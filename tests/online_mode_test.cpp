// The online-mode query against a real stand-in query program, built beside this test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "engine.h"
#include "online/online_query.h"
#include "platform/platform.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "text_lines.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace qent {
namespace {

namespace fs = std::filesystem;
using test::kPathListSeparator;
using test::ReadBytes;
using test::ScopedCurrentDirectory;
using test::ScopedEnvironmentVariable;
using test::ScratchDir;

// ---- The rule and the command line, as text --------------------------------------------------

TEST(OnlineExitCodeRule, NeedsSixAndOneInTheLowSixteenBits) {
    // Only the low sixteen bits count, and as a whole: 0x10601 & 0xFFFF is 0x601 and passes, while
    // 0x6601 and 0x0106 contain a 6 and a 1 in the wrong places and fail.
    struct Case {
        uint32_t exitCode;
        bool online;
    } cases[] = {
        {0x601, true}, {0x10601, true}, {0xFFFF0601, true}, {0x600, false},  {0x501, false}, {0x602, false},
        {0x1, false},  {0x0, false},    {0x6601, false},    {0x0106, false}, {0x701, false}, {0xFFFFFFFF, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOnlineExitCode(c.exitCode), c.online) << std::hex << c.exitCode;
}

TEST(QueryCommandLine, QuotesTheArgumentSoThatItArrivesAsOneUnchangedValue) {
    // Backslashes are doubled only where a quote follows them. In a\"b the one before the quote
    // becomes two, and a third escapes the quote itself; those inside C:\Proj stay single.
    struct Case {
        const char* argument;
        const char* commandLine;
    } cases[] = {
        // Plain text stays as the bare format would give it, blanks included.
        {"C:\\Proj", "QentBvkDdeC.exe -p \"C:\\Proj\" -c \"OnlineSwitch Request\""},
        {"C:\\My Project\\Plant", "QentBvkDdeC.exe -p \"C:\\My Project\\Plant\" -c \"OnlineSwitch Request\""},
        {"\\\\server\\share\\a b", "QentBvkDdeC.exe -p \"\\\\server\\share\\a b\" -c \"OnlineSwitch Request\""},
        // A final backslash would escape the closing quote, a quote would end the value.
        {"C:\\Proj\\", "QentBvkDdeC.exe -p \"C:\\Proj\\\\\" -c \"OnlineSwitch Request\""},
        {"say \"hi\"", "QentBvkDdeC.exe -p \"say \\\"hi\\\"\" -c \"OnlineSwitch Request\""},
        {"a\\\"b", "QentBvkDdeC.exe -p \"a\\\\\\\"b\" -c \"OnlineSwitch Request\""},
        {"x\" -c \"Other", "QentBvkDdeC.exe -p \"x\\\" -c \\\"Other\" -c \"OnlineSwitch Request\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QueryCommandLine(c.argument), c.commandLine);
        // Splitting the expected text again shows that the quoting really undoes itself, which
        // comparing two texts alone would not.
        EXPECT_EQ(platform::SplitCommandLine(c.commandLine, 1252),
                  (std::vector<std::string>{"QentBvkDdeC.exe", "-p", c.argument, "-c", "OnlineSwitch Request"}))
            << c.commandLine;
    }
}

TEST(CommandLineSplit, FollowsTheRulesOfTheCRuntime) {
    // Backslashes count in pairs only before a quote. Two and a quote give one backslash and open
    // a quoted part; three and a quote give one backslash and a plain quote; before any other
    // character they stay as they are. A doubled quote inside a quoted part gives one quote, and
    // trailing blanks add no argument.
    struct Case {
        const char* commandLine;
        std::vector<std::string> arguments;
    } cases[] = {
        {"prog a  b\t c", {"prog", "a", "b", "c"}},
        {"\"C:\\Program Files\\x\\\" a", {"C:\\Program Files\\x\\", "a"}},  // the program knows no escapes
        {"p a\\\\\\b \"c d\"e", {"p", "a\\\\\\b", "c de"}},
        {"p \\\\\"a b\"", {"p", "\\a b"}},
        {"p \\\\\\\"a", {"p", "\\\"a"}},
        {"p \"\" x", {"p", "", "x"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},
        {"p   ", {"p"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SplitCommandLine(c.commandLine, 1252), c.arguments) << c.commandLine;
}

// 0x95 0x5C is one character of code page 932 whose second byte has the value of a backslash.
TEST(CommandLineSplit, Cp932TrailBytesAreNeitherBackslashesNorQuotes) {
    // The last byte belongs to a two-byte character, so it is not doubled before the closing
    // quote.
    EXPECT_EQ(platform::QuoteArgument("D:\\\x95\x5C", 932), "\"D:\\\x95\x5C\"");
    // The same bytes in a single-byte code page: 0x5C is now a real backslash at the end and has
    // to be doubled.
    EXPECT_EQ(platform::QuoteArgument("D:\\\x95\x5C", 1252), "\"D:\\\x95\\\\\"");
    // Here a real backslash follows the two-byte character, and only that one is doubled.
    EXPECT_EQ(platform::QuoteArgument("\x95\x5C\\", 932), "\"\x95\x5C\\\\\"");
    // Taken for a backslash, the trail byte would escape the closing quote and draw the x into the
    // same argument.
    EXPECT_EQ(platform::SplitCommandLine("p \"\x95\x5C\" x", 932), (std::vector<std::string>{"p", "\x95\x5C", "x"}));
    // The expected literal is written in two pieces because a hexadecimal escape takes in all the
    // hexadecimal digits after it, and the "a" would become part of \x5C.
    EXPECT_EQ(platform::SplitCommandLine("p \x95\x5C\"a b\"", 932), (std::vector<std::string>{"p",
                                                                                              "\x95\x5C"
                                                                                              "a b"}));
}

// ---- Runs of the stand-in query program ------------------------------------------------------

fs::path TestProgramFolder() {
    return fs::path(platform::HostProgramPath()).parent_path();
}

// The product's folder, beside the test programs' own; the query program is never in it.
fs::path ProductFolder() {
    return TestProgramFolder().parent_path() / "bin";
}

struct LogEntry {
    // All fields stay text, so the way a number is written, such as "0x0" or "101", is compared as
    // well.
    std::string level, component, errorCode, source, line, message;
    bool operator==(const LogEntry& other) const {
        return level == other.level && component == other.component && errorCode == other.errorCode &&
               source == other.source && line == other.line && message == other.message;
    }
};

// Lets GoogleTest show entries readably when two lists differ.
void PrintTo(const LogEntry& entry, std::ostream* out) {
    *out << entry.level << " " << entry.component << " " << entry.errorCode << " " << entry.source << " " << entry.line
         << " [" << entry.message << "]";
}

// Component 9 and source ChkBvkOnline are the same for all entries expected in these tests, so
// only the rest is passed in.
LogEntry Entry(const char* level, const char* errorCode, const char* line, const std::string& message) {
    return LogEntry{level, "9", errorCode, "ChkBvkOnline", line, message};
}

const LogEntry kChecking = Entry("0", "0x0", "101", "Checking Brenvik online mode ...");
const LogEntry kOnlineSaid =
    Entry("0", "0x0", "147", "Brenvik is now in online mode. So skip executing the specified command.");
const char* const kPlainCommandLine = "QentBvkDdeC.exe -p \"C:\\Proj\" -c \"OnlineSwitch Request\"";
// 3 + 3000 = 3003 bytes, more than a log message holds. The test that starts the copy and the test
// that runs in it both use this value, so the expected log fits the call.
const std::string kLongArgument = "C:\\" + std::string(3000, 'y');

// This entry says only that the program was started; its answer does not appear here.
LogEntry Started(const std::string& commandLine) {
    return Entry("0", "0x0", "117", "CreateProcess(" + commandLine + ") succeeded.");
}

class OnlineModeQuery : public testing::Test {
protected:
    // Entries after the time stamp; a line that is not an entry fails the test.
    std::vector<LogEntry> LogEntries() const {
        std::vector<LogEntry> entries;
        // A call that logs nothing leaves no file, which counts as no entries rather than as an
        // error.
        if (!test::Exists(log_)) return entries;
        for (const std::string& line : test::TextModeLines(ReadBytes(log_))) {
            std::vector<std::string> fields;
            size_t start = 0;
            // At most six tabs split the line and the rest is the message, so tabs inside the
            // message survive. An argument with tabs of its own is logged in one of the tests.
            for (size_t tab; fields.size() < 6 && (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
                fields.push_back(line.substr(start, tab - start));
            fields.push_back(line.substr(start));
            EXPECT_EQ(fields.size(), 7u) << line;
            // Field 0, the time stamp, is left out because it differs from run to run.
            if (fields.size() == 7)
                entries.push_back({fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
        }
        return entries;
    }
    // Removing a file that is not there is no error, so this can be called before the first query
    // too.
    void ForgetLog() const { fs::remove(log_); }

    // What the stand-in received, one argument a line; nothing when it did not run.
    std::optional<std::vector<std::string>> RecordedArguments() const {
        // Kept apart from an empty list, which would mean that the program ran without arguments.
        if (!test::Exists(record_)) return std::nullopt;
        return test::TextModeLines(ReadBytes(record_));
    }
    void ForgetRecord() const { fs::remove(record_); }

    // The order matters: the paths are made from scratch_, and the variables below take the paths.
    ScratchDir scratch_;
    const std::string log_ = scratch_.File("EngSystem.log");
    const std::string record_ = scratch_.File("arguments.txt");
    const std::string folderRecord_ = scratch_.File("folder.txt");
    ScopedEnvironmentVariable logVariable_{"QENT_SYSLOG", log_};
    ScopedEnvironmentVariable recordVariable_{"QENT_STANDIN_RECORD", record_};
    ScopedEnvironmentVariable folderVariable_{"QENT_STANDIN_FOLDER", folderRecord_};
    ScopedEnvironmentVariable exitCodeVariable_{"QENT_STANDIN_EXIT_CODE", "0"};
    const std::string originalPath_ = test::VariableOr("PATH", "");
#ifndef _WIN32
    // Linux looks for programs on PATH only; on Windows the stand-in is found in the host's folder.
    ScopedEnvironmentVariable pathVariable_{"PATH", TestProgramFolder().string() + kPathListSeparator + originalPath_};
#endif
};

TEST_F(OnlineModeQuery, TheAnswerComesFromTheExitCode) {
    struct Case {
        const char* exitCode;
        int32_t result;
    };
#ifdef _WIN32
    const std::vector<Case> cases = {{"0x601", QENT_ONLINE},     {"0x10601", QENT_ONLINE},   {"0x600", QENT_NOT_ONLINE},
                                     {"0x501", QENT_NOT_ONLINE}, {"0x602", QENT_NOT_ONLINE}, {"1", QENT_NOT_ONLINE},
                                     {"0", QENT_NOT_ONLINE}};
#else
    // An exit status keeps only 8 bits here, so no program can answer online: the rule is tested
    // as a function above.
    const std::vector<Case> cases = {{"0x601", QENT_NOT_ONLINE},
                                     {"1", QENT_NOT_ONLINE},
                                     {"0", QENT_NOT_ONLINE},
                                     {"6", QENT_NOT_ONLINE},
                                     {"255", QENT_NOT_ONLINE}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // Entries are added to an existing log, so each case has to start without one.
        ForgetLog();
        // Covers the fixture's "0" for this pass only.
        ScopedEnvironmentVariable exitCode("QENT_STANDIN_EXIT_CODE", c.exitCode);
        // On Linux the status 0x601 arrives as 0x601 & 0xFF = 1, which is why even the online code
        // gives QENT_NOT_ONLINE there.
        EXPECT_EQ(QentChkBvkOnlineMode("C:\\Proj"), c.result);
        std::vector<LogEntry> expected = {kChecking, Started(kPlainCommandLine)};
        // The online answer is the only one that adds a third entry; the others leave no trace of
        // the exit code in the log.
        if (c.result == QENT_ONLINE) expected.push_back(kOnlineSaid);
        EXPECT_EQ(LogEntries(), expected);
        EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"-p", "C:\\Proj", "-c", "OnlineSwitch Request"}));
    }
}

TEST_F(OnlineModeQuery, TheArgumentArrivesAsOneUnchangedValue) {
    for (const char* argument : {"C:\\My Project\\Plant", "C:\\Proj\\", "\\\\server\\share\\", "say \"hi\"",
                                 "a\\\"b\\\\", "x\" -c \"Other", "\t lead and trail \t"}) {
        SCOPED_TRACE(argument);
        ForgetLog();
        // Otherwise the record of the previous argument could still be read if the program did not
        // run.
        ForgetRecord();
        EXPECT_EQ(QentChkBvkOnlineMode(argument), QENT_NOT_ONLINE);
        EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"-p", argument, "-c", "OnlineSwitch Request"}));
        // The expected text comes from QueryCommandLine itself, whose output is checked against
        // literals in a test of its own.
        EXPECT_EQ(LogEntries(), (std::vector<LogEntry>{kChecking, Started(QueryCommandLine(argument))}));
    }
}

TEST_F(OnlineModeQuery, Cp932ArgumentEndingInATrailByteOfTheBackslashArrivesUnchanged) {
    // Under another code page the two bytes would be two characters, the second a real backslash,
    // and the expectations below would not apply.
    if (platform::AnsiCodePage() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
    struct Case {
        const char* argument;
        const char* received;  // a Linux program receives its arguments in UTF-8
    } cases[] = {
#ifdef _WIN32
        {"D:\\\x95\x5C", "D:\\\x95\x5C"},
        {"D:\\\x95\x5C\\", "D:\\\x95\x5C\\"},
        {"\x95\x5C\"x", "\x95\x5C\"x"},
#else
        {"D:\\\x95\x5C", "D:\\\xE8\xA1\xA8"},
        {"D:\\\x95\x5C\\", "D:\\\xE8\xA1\xA8\\"},
        {"\x95\x5C\"x", "\xE8\xA1\xA8\"x"},
#endif
    };
    for (const Case& c : cases) {
        ForgetRecord();
        EXPECT_EQ(QentChkBvkOnlineMode(c.argument), QENT_NOT_ONLINE);
        // On Linux the two-byte character has to be converted as a whole; a trail byte treated as
        // a backslash would show up in the received text.
        EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"-p", c.received, "-c", "OnlineSwitch Request"}));
    }
}

TEST_F(OnlineModeQuery, TheQueryProgramWorksInTheCallersCurrentDirectory) {
    // The blank in the name shows that the folder is passed on whole.
    const fs::path folder = fs::path(scratch_.Path()) / "work folder";
    fs::create_directories(folder);
    ScopedCurrentDirectory inFolder(folder);
    EXPECT_EQ(QentChkBvkOnlineMode("C:\\Proj"), QENT_NOT_ONLINE);
    ASSERT_TRUE(test::Exists(folderRecord_));
    // Compares the folders themselves, since the same one can be spelled in different ways.
    EXPECT_TRUE(fs::equivalent(fs::path(ReadBytes(folderRecord_)), folder)) << ReadBytes(folderRecord_);
}

// The host's open files are its own: a file it opened in the plainest way, which a started program
// would take over if handles were passed on, stays out of the query program's reach.
TEST_F(OnlineModeQuery, TheQueryProgramHasOnlyItsStandardDescriptors) {
    const std::string inherited = scratch_.File("inherited.txt");
    const std::string hostsFile = scratch_.File("host's own.txt");
    // Has to stay open across the query, as only an open file could be passed on.
    std::FILE* open = std::fopen(hostsFile.c_str(), "wb");
    ASSERT_NE(open, nullptr);
#ifdef _WIN32
    const std::string handle = std::to_string(static_cast<unsigned long long>(_get_osfhandle(_fileno(open))));
#else
    const std::string handle;
#endif
    int32_t answer = 0;
    {
        ScopedEnvironmentVariable record("QENT_STANDIN_INHERITED", inherited);
        ScopedEnvironmentVariable handleValue("QENT_STANDIN_HANDLE", handle);
        answer = QentChkBvkOnlineMode("C:\\Proj");
    }
    EXPECT_EQ(std::fclose(open), 0);
    EXPECT_EQ(answer, QENT_NOT_ONLINE);
    ASSERT_TRUE(test::Exists(inherited)) << "the query program did not run";
    EXPECT_EQ(ReadBytes(inherited), "") << "descriptors the query program took over";
    EXPECT_EQ(ReadBytes(hostsFile), "");
}

TEST_F(OnlineModeQuery, AMissingArgumentStartsNothingAndLogsNothing) {
    // Null and the empty string are turned away alike, before the first log entry is written.
    EXPECT_EQ(QentChkBvkOnlineMode(nullptr), QENT_MISSING_ARGUMENT);
    EXPECT_EQ(QentChkBvkOnlineMode(""), QENT_MISSING_ARGUMENT);
    EXPECT_FALSE(test::Exists(log_));
    EXPECT_FALSE(RecordedArguments().has_value());
}

// A log message holds 2047 bytes: a long command line is cut so that what follows it stays.
TEST_F(OnlineModeQuery, ALongArgumentReachesTheProgramWholeAndIsCutInTheLogBeforeItsEnd) {
    const std::string argument = "C:\\" + std::string(3000, 'x');
    EXPECT_EQ(QentChkBvkOnlineMode(argument.c_str()), QENT_NOT_ONLINE);
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"-p", argument, "-c", "OnlineSwitch Request"}));
    const std::vector<LogEntry> entries = LogEntries();
    // Fatal, because entries[1] is read below.
    ASSERT_EQ(entries.size(), 2u);
    const std::string head = "CreateProcess(";
    const std::string tail = ") succeeded.";
    // The start and end texts take 14 and 12 bytes, so 2047 - 14 - 12 = 2021 bytes of the command
    // line remain.
    EXPECT_EQ(entries[1].message, head + QueryCommandLine(argument).substr(0, 2047 - head.size() - tail.size()) + tail);
}

TEST_F(OnlineModeQuery, EveryCallWritesItsOwnEntries) {
    EXPECT_EQ(QentChkBvkOnlineMode("C:\\Proj"), QENT_NOT_ONLINE);
    EXPECT_EQ(QentChkBvkOnlineMode("C:\\Other"), QENT_NOT_ONLINE);
    // Each call adds its pair of entries behind the earlier ones, and nothing is merged or
    // overwritten.
    EXPECT_EQ(LogEntries(),
              (std::vector<LogEntry>{kChecking, Started(kPlainCommandLine), kChecking,
                                     Started("QentBvkDdeC.exe -p \"C:\\Other\" -c \"OnlineSwitch Request\"")}));
}

TEST_F(OnlineModeQuery, TheEngineAnswersWithTheProgramItRanOrWhyItRanNone) {
    const engine::OnlineOutcome offline = engine::QueryOnlineMode("C:\\Proj");
    EXPECT_EQ(offline.answer, engine::OnlineAnswer::kOffline);
    // After a run this is the full path of the program that was found, not the bare name that was
    // looked for.
    EXPECT_EQ(fs::path(offline.program).filename().string(), kQueryProgram);
    EXPECT_TRUE(fs::path(offline.program).is_absolute()) << offline.program;
#ifdef _WIN32
    {
        ScopedEnvironmentVariable online{"QENT_STANDIN_EXIT_CODE", "0x601"};
        EXPECT_EQ(engine::QueryOnlineMode("C:\\Proj").answer, engine::OnlineAnswer::kOnline);
    }
#else
    // On Windows the stand-in lies in the host program's folder, where it is always found.
    const fs::path emptyFolder = fs::path(scratch_.Path()) / "empty";
    fs::create_directories(emptyFolder);
    ScopedEnvironmentVariable path("PATH", emptyFolder.string());
    const engine::OnlineOutcome notFound = engine::QueryOnlineMode("C:\\Proj");
    EXPECT_EQ(notFound.answer, engine::OnlineAnswer::kProgramNotFound);
    // With nothing found there is no path to give, so the bare name comes back, together with an
    // error code.
    EXPECT_EQ(notFound.program, kQueryProgram);
    EXPECT_NE(notFound.error, 0u);
#endif
    // The engine writes to the same log as the export, starting with the same entry.
    EXPECT_EQ(LogEntries().front(), kChecking);
}

// The host program's folder is fixed for a process, so this case runs in a copy of the test
// program in a folder without the query program; the copy's current directory holds a planted one.
TEST_F(OnlineModeQuery, AQueryProgramNotFoundIsNotStartedAndAPlantedOneNeverRuns) {
    // Three folders with separate roles: the copy's own program folder, its current directory and
    // the first entry on PATH. Only the second holds a query program.
    const fs::path copyFolder = fs::path(scratch_.Path()) / "copy";
    const fs::path plantedFolder = fs::path(scratch_.Path()) / "current";
    const fs::path emptyFolder = fs::path(scratch_.Path()) / "empty";
    for (const fs::path& folder : {copyFolder, plantedFolder, emptyFolder}) fs::create_directories(folder);
    const fs::path self = platform::HostProgramPath();
    fs::copy_file(self, copyFolder / self.filename());
    // The copy imports the engineering library, which it finds in its own folder.
    for (const fs::directory_entry& file : fs::directory_iterator(ProductFolder()))
        if (file.path().filename().string().find("QentEngCommonLib") != std::string::npos)
            fs::copy_file(file.path(), copyFolder / file.path().filename());
    fs::copy_file(TestProgramFolder() / kQueryProgram, plantedFolder / kQueryProgram);

    // Switches on the test that runs in the copy, which skips itself in an ordinary run.
    ScopedEnvironmentVariable inCopy("QENT_TEST_IN_COPY", "1");
    // Empty and relative entries would name the current directory: they must not count either.
    ScopedEnvironmentVariable path("PATH", emptyFolder.string() + kPathListSeparator + kPathListSeparator + "." +
                                               kPathListSeparator + originalPath_);
    // The copy is started with this folder as its current directory, and this process moves there
    // as well.
    ScopedCurrentDirectory inPlanted(plantedFolder);
    const std::string copy = (copyFolder / self.filename()).string();
    uint32_t error = 0;
    // The copy takes over this process's environment, including QENT_SYSLOG and the record
    // variable, so what it does shows up in this fixture's files. The filter limits it to the one
    // test meant for it.
    std::optional<platform::ChildProcess> run = platform::ChildProcess::Start(
        copy, platform::QuoteArgument(copy, platform::AnsiCodePage()) + " --gtest_filter=OnlineModeQueryInACopy.*",
        plantedFolder.string(), error);
    ASSERT_TRUE(run.has_value()) << error;
    // The log is complete only after the copy has ended.
    ASSERT_TRUE(run->Wait());
    // GoogleTest also exits with 0 when a test is skipped, so the log entries below are what
    // proves that both queries were made.
    EXPECT_EQ(run->ExitCode(), std::optional<uint32_t>(0));

    // The second call's command line is too long for a log message: it is cut, the code is kept.
    const std::string failed = ") failed (code = 0x2)";
    // The cut counts from the start of the message: the ending takes 21 bytes, so the first 2047 -
    // 21 = 2026 bytes of this line are kept in front of it.
    const std::string longLine = std::string("CreateProcess(") + QueryCommandLine(kLongArgument);
    EXPECT_EQ(LogEntries(),
              (std::vector<LogEntry>{
                  kChecking, Entry("1", "0x90002", "121", std::string("CreateProcess(") + kPlainCommandLine + failed),
                  kChecking, Entry("1", "0x90002", "121", longLine.substr(0, 2047 - failed.size()) + failed)}));
    // The planted program would have inherited QENT_STANDIN_RECORD and left its arguments there.
    EXPECT_FALSE(RecordedArguments().has_value()) << "the planted program ran";
}

TEST(OnlineModeQueryInACopy, AnswersNotOnlineWithoutAQueryProgram) {
    if (std::getenv("QENT_TEST_IN_COPY") == nullptr) GTEST_SKIP() << "runs in a copy of the test program";
    // The caller cannot tell a missing program from an offline answer; only the log shows the
    // difference.
    EXPECT_EQ(QentChkBvkOnlineMode("C:\\Proj"), QENT_NOT_ONLINE);
    // Made second, because the starting test expects the entries in this order.
    EXPECT_EQ(QentChkBvkOnlineMode(kLongArgument.c_str()), QENT_NOT_ONLINE);
}

}  // namespace
}  // namespace qent
