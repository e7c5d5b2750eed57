/*
 * Checks the system log on two levels: SysLogEntry, which turns one entry's fields into a
 * tab-separated line, and QentEnglogCommonlibSysLog, which formats a message and appends such a
 * line to a log file. The SysLog fixture points QENT_SYSLOG into a scratch folder, so a test calls
 * the library, reads the file back with ReadBytes and splits it with Lines. Stamps differ from run
 * to run, so these tests match them by pattern or cut them off. The last tests override the
 * fixture's variable to reach the default log paths.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"
#include "syslog_entry.h"
#include "text_lines.h"

namespace {

using qent::englib::LocalTimestamp;
using qent::englib::SysLogEntry;
using qent::test::Exists;
using qent::test::ReadBytes;
using qent::test::ScopedEnvironmentVariable;
using qent::test::ScratchDir;

#ifdef _WIN32
const std::string kLineEnd = "\r\n";
#else
const std::string kLineEnd = "\n";
#endif

// ---- The line of one entry -------------------------------------------------------------------

TEST(SysLogEntry, WritesTheFieldsInOrder) {
    const LocalTimestamp time{2026, 12, 22, 14, 5, 9, 123};
    EXPECT_EQ(SysLogEntry(time, 0, 9, 0, "ChkBvkOnline", 101, "Checking Brenvik online mode ..."),
              "2026-12-22 14:05:09.123\t0\t9\t0x0\tChkBvkOnline\t101\tChecking Brenvik online mode ..." + kLineEnd);
    // Single digits are padded, and the last number is milliseconds: 3, 4, 5, 6 becomes
    // 03:04:05.006. That keeps the stamp at 23 characters, the length that the substr(23) calls
    // further down cut off.
    const LocalTimestamp early{2027, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(SysLogEntry(early, 1, 9, 0x90002, "ChkBvkOnline", 121, "failed"),
              "2027-01-02 03:04:05.006\t1\t9\t0x90002\tChkBvkOnline\t121\tfailed" + kLineEnd);
    EXPECT_EQ(SysLogEntry(early, -1, 0, 0xDEADBEEF, "", -7, ""),
              "2027-01-02 03:04:05.006\t-1\t0\t0xdeadbeef\t\t-7\t" + kLineEnd);
}

TEST(SysLogEntry, KeepsOneEntryOnOneLine) {
    const LocalTimestamp time{2026, 12, 22, 14, 5, 9, 123};
    // Each CR and each LF becomes one blank of its own, in the source as in the message, so a, CR,
    // LF, b turns into a, two blanks, b.
    EXPECT_EQ(SysLogEntry(time, 0, 9, 0, "Two\nLines", 1, "a\r\nb\nc\r"),
              "2026-12-22 14:05:09.123\t0\t9\t0x0\tTwo Lines\t1\ta  b c " + kLineEnd);
}

// ---- Entries written through the library ------------------------------------------------------

// The log's lines, each of which must end in the platform's line end.
std::vector<std::string> Lines(const std::string& content) {
    return qent::test::LinesEndingIn(content, kLineEnd);
}

std::string LocalMinute() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    (void)std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&now));
    return text;
}

// The order of the members matters: path_ is built from dir_, and chosen_ takes its value from
// path_.
class SysLog : public testing::Test {
protected:
    ScratchDir dir_;
    std::string path_ = dir_.File("made\\on\\demand\\EngSystem.log");
    ScopedEnvironmentVariable chosen_{"QENT_SYSLOG", path_};
};

TEST_F(SysLog, AppendsOneLinePerEntryInLocalTime) {
    const std::string before = LocalMinute();
    // As the online-mode query calls it: five values, whether the format takes them or not.
    EXPECT_EQ(
        QentEnglogCommonlibSysLog(0, 9, 0, "ChkBvkOnline", 101, "Checking Brenvik online mode ...", 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(QentEnglogCommonlibSysLog(1, 9, 0x90002, "ChkBvkOnline", 121, "CreateProcess(%s) failed (code = 0x%x)",
                                        "QentBvkDdeC.exe \"OnlineSwitch Request\"", 0x2u, 0, 0, 0),
              0);
    // The minute is taken on both sides of the calls because they can straddle a change of minute:
    // with 14:05 before and 14:06 after, a line may carry either.
    const std::string after = LocalMinute();

    const std::vector<std::string> lines = Lines(ReadBytes(path_));
    ASSERT_EQ(lines.size(), 2u) << ReadBytes(path_);
    const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})");
    const std::regex first(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\t0\t9\t0x0\tChkBvkOnline\t101\t)"
                           R"(Checking Brenvik online mode \.\.\.)");
    const std::regex second(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\t1\t9\t0x90002\tChkBvkOnline\t121\t)"
                            R"(CreateProcess\(QentBvkDdeC\.exe "OnlineSwitch Request"\) failed \(code = 0x2\))");
    EXPECT_TRUE(std::regex_match(lines[0], first)) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], second)) << lines[1];
    for (const std::string& line : lines) {
        const std::string minute = line.substr(0, 16);
        EXPECT_TRUE(minute == before || minute == after)
            << line << " is not local time between " << before << " and " << after;
    }
}

TEST_F(SysLog, WritesLineBreaksOfTheMessageAsBlanks) {
    // Some breaks stand in the format and some come in through its arguments; the expected blanks
    // cover both, so the replacement has to act on the formatted text.
    EXPECT_EQ(QentEnglogCommonlibSysLog(0, 9, 0, "Src", 7, "a\r\nb%sc%s", "\n", "\r"), 0);
    const std::vector<std::string> lines = Lines(ReadBytes(path_));
    ASSERT_EQ(lines.size(), 1u) << ReadBytes(path_);
    EXPECT_EQ(lines[0].substr(23), "\t0\t9\t0x0\tSrc\t7\ta  b c ");
}

TEST_F(SysLog, KeepsWhatTheLogAlreadyHolds) {
    qent::test::MakeFolder(dir_.File("made\\on\\demand"));
    qent::test::WriteBytes(path_, "earlier" + kLineEnd);
    EXPECT_EQ(QentEnglogCommonlibSysLog(0, 1, 0, "Src", 1, "later"), 0);
    const std::vector<std::string> lines = Lines(ReadBytes(path_));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_EQ(lines[1].substr(23), "\t0\t1\t0x0\tSrc\t1\tlater");
}

// 3000 bytes go in and 2047 are kept. Lines still finds one line, so the cut takes message text
// but not the line end behind it.
TEST_F(SysLog, CutsTheMessageAt2047Bytes) {
    const std::string longText(3000, 'm');
    EXPECT_EQ(QentEnglogCommonlibSysLog(0, 9, 0, "Src", 1, "%s", longText.c_str()), 0);
    const std::vector<std::string> lines = Lines(ReadBytes(path_));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(23), "\t0\t9\t0x0\tSrc\t1\t" + std::string(2047, 'm'));
}

TEST_F(SysLog, WritesAnEntryWithoutFormatOrSource) {
    EXPECT_EQ(QentEnglogCommonlibSysLog(1, 2, 3, nullptr, 4, nullptr), 0);
    const std::vector<std::string> lines = Lines(ReadBytes(path_));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(23), "\t1\t2\t0x3\t\t4\t");
}

TEST_F(SysLog, FailsWhenTheLogCannotBeWritten) {
    // An empty plain file serves as an obstacle. First the log path is a folder, then a path below
    // that file, where no folder can be made. The inner scopes end one override before the next
    // begins.
    qent::test::WriteBytes(dir_.File("file"), "");
    {
        ScopedEnvironmentVariable folder("QENT_SYSLOG", dir_.Path());
        EXPECT_EQ(QentEnglogCommonlibSysLog(0, 9, 0, "Src", 1, "x"), -1);
    }
    {
        ScopedEnvironmentVariable underAFile("QENT_SYSLOG", dir_.File("file\\EngSystem.log"));
        EXPECT_EQ(QentEnglogCommonlibSysLog(0, 9, 0, "Src", 1, "x"), -1);
    }
    EXPECT_EQ(ReadBytes(dir_.File("file")), "");
}

TEST_F(SysLog, WritesToTheDefaultLogWithoutQentSyslog) {
    // Lies over the fixture's chosen_, so path_ must still be absent at the end; otherwise the
    // entry went to the fixture's log.
    ScopedEnvironmentVariable unset("QENT_SYSLOG", std::nullopt);
#ifdef _WIN32
    ScopedEnvironmentVariable programData("ProgramData", dir_.Path());
    const std::string expected = dir_.File("KARVELIN\\Quorvant\\Log\\EngSystem.log");
#else
    ScopedEnvironmentVariable stateHome("XDG_STATE_HOME", dir_.File("state"));
    const std::string expected = dir_.File("state/qent/EngSystem.log");
#endif
    EXPECT_EQ(QentEnglogCommonlibSysLog(0, 9, 0, "Src", 1, "default"), 0);
    EXPECT_EQ(Lines(ReadBytes(expected)).size(), 1u) << ReadBytes(expected);
    EXPECT_FALSE(Exists(path_));
}

#ifndef _WIN32
TEST_F(SysLog, FallsBackToHomeWithoutStateHome) {
    // Empty values count like missing ones here: both this variable and XDG_STATE_HOME are passed
    // over, and HOME decides.
    ScopedEnvironmentVariable unset("QENT_SYSLOG", std::string());
    ScopedEnvironmentVariable stateHome("XDG_STATE_HOME", std::string());
    ScopedEnvironmentVariable home("HOME", dir_.File("home"));
    EXPECT_EQ(QentEnglogCommonlibSysLog(0, 9, 0, "Src", 1, "home"), 0);
    EXPECT_EQ(Lines(ReadBytes(dir_.File("home/.local/state/qent/EngSystem.log"))).size(), 1u);
    // With HOME gone as well, no variable is left to build a path from, and the call returns -1.
    ScopedEnvironmentVariable noHome("HOME", std::nullopt);
    EXPECT_EQ(QentEnglogCommonlibSysLog(0, 9, 0, "Src", 1, "nowhere"), -1);
}
#endif

}  // namespace
