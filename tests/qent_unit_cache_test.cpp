// The text of the checks' cache: every field survives it, whatever its bytes; and a file that is
// cut short, of another format or not a cache at all reads as no cache, never as a part of one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cache/unit_cache.h"

namespace qent::cli {
namespace {

// One entry of each kind of event, with fields that hold every byte and empty text.
UnitCache SampleCache() {
    std::string allBytes;
    // The counter is an int because a char could never reach 256 and end the loop. The NUL comes
    // first, so a writer or reader that took the text for a C string would lose everything after
    // it.
    for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
    UnitCache cache;
    // Blanks, which also stand between the fields of the text, and a percent sign, which begins an
    // escape such as %0A, must come back as plain characters.
    cache.build = "Linux, native|18 196 896|%";
    CacheEntry entry;
    entry.key = "1033\n1252\nresources\n" + allBytes;
    entry.group = "0123456789abcdef";
    // The negative number and the one near 1.8e18 need a signed 64-bit path: a double is exact
    // only to about 9.0e15 and would drop the last digits. The 87 is also what the damaged-text
    // test looks for as " stamp 87", so the two change together.
    entry.files.push_back(
        {"C:\\P\\C\\Plant\\R\\Press\\Press.SET", engine::FileStamp{87, -5, 1799043180765160495, 65024, 11052930}});
    entry.files.push_back({"/p/RevNo_QV.txt", std::nullopt});
    CachedEvent reached;
    reached.kind = CachedEvent::Kind::kReached;
    entry.events.push_back(reached);
    // The kind stays at its default, which the read-back test expects to be kFinding.
    CachedEvent finding;
    finding.finding.severity = engine::Severity::kWarning;
    finding.finding.rule = engine::Rule::kSettingsNotWritten;
    finding.finding.toHost = false;
    finding.finding.code = -7;
    finding.finding.text = allBytes;
    finding.format = "%s Resource setting %s";
    finding.finding.message.codePage = 932;
    finding.finding.message.argumentCount = 2;
    // An empty argument ahead of a filled one shows that an empty field still holds its place and
    // does not shift the next one.
    finding.finding.message.arguments[0] = {"", 0};
    finding.finding.message.arguments[1] = {"Pr ess", 932};
    finding.finding.configuration = "Plant";
    finding.finding.file = "a b";
    finding.finding.line = 12;
    finding.finding.lineContent = "INTERVAL := T#25ms;\r";
    finding.finding.failure = engine::WriteFailure::kReadOnly;
    // Only the resource flag is set, so a reader that mixed it up with the task flag would be
    // noticed.
    finding.hasResourceIndex = true;
    entry.events.push_back(finding);
    CachedEvent change;
    change.kind = CachedEvent::Kind::kChanged;
    change.change.path = "/p/Press.SET";
    change.change.existed = true;
    change.change.sizeBefore = 87;
    change.change.sizeAfter = 183;
    change.change.resource = "Press";
    change.hasResourceIndex = true;
    entry.events.push_back(change);
    cache.entries.push_back(entry);
    CacheEntry task;
    task.key = "tasks";
    // The first entry leaves this time unset, so both states of the optional are covered, and
    // unset must not come back as zero.
    task.writtenAt = 1799043180765160495;
    CachedEvent taskReached;
    taskReached.kind = CachedEvent::Kind::kReached;
    taskReached.task = "Fast";
    task.events.push_back(taskReached);
    cache.entries.push_back(task);
    return cache;
}

TEST(UnitCacheText, EveryFieldReadsBackAsItWasWritten) {
    const UnitCache cache = SampleCache();
    const std::string text = CacheText(cache);
    const std::optional<UnitCache> read = ParseUnitCache(text);
    // The ASSERT checks stop the test before an absent cache or a missing element is accessed.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->build, cache.build);
    ASSERT_EQ(read->entries.size(), 2u);
    const CacheEntry& entry = read->entries[0];
    EXPECT_EQ(entry.key, cache.entries[0].key);
    EXPECT_EQ(entry.group, cache.entries[0].group);
    EXPECT_FALSE(entry.writtenAt);
    EXPECT_EQ(read->entries[1].writtenAt, cache.entries[1].writtenAt);
    ASSERT_EQ(entry.files.size(), 2u);
    EXPECT_EQ(entry.files[0].path, cache.entries[0].files[0].path);
    EXPECT_EQ(entry.files[0].stamp, cache.entries[0].files[0].stamp);
    EXPECT_FALSE(entry.files[1].stamp);
    ASSERT_EQ(entry.events.size(), 3u);
    const CachedEvent& finding = entry.events[1];
    const CachedEvent& expected = cache.entries[0].events[1];
    EXPECT_EQ(finding.kind, CachedEvent::Kind::kFinding);
    EXPECT_EQ(finding.finding.severity, expected.finding.severity);
    EXPECT_EQ(finding.finding.rule, expected.finding.rule);
    EXPECT_EQ(finding.finding.toHost, expected.finding.toHost);
    EXPECT_EQ(finding.finding.code, expected.finding.code);
    EXPECT_EQ(finding.finding.text, expected.finding.text);
    EXPECT_EQ(finding.format, expected.format);
    EXPECT_EQ(finding.finding.message.codePage, 932u);
    ASSERT_EQ(finding.finding.message.argumentCount, 2u);
    EXPECT_EQ(finding.finding.message.arguments[0].text, "");
    EXPECT_EQ(finding.finding.message.arguments[1].text, "Pr ess");
    EXPECT_EQ(finding.finding.message.arguments[1].codePage, 932u);
    EXPECT_EQ(finding.finding.file, "a b");
    EXPECT_EQ(finding.finding.line, 12);
    EXPECT_EQ(finding.finding.lineContent, expected.finding.lineContent);
    EXPECT_EQ(finding.finding.failure, engine::WriteFailure::kReadOnly);
    EXPECT_TRUE(finding.hasResourceIndex);
    EXPECT_FALSE(finding.hasTaskIndex);
    const CachedEvent& change = entry.events[2];
    EXPECT_EQ(change.change.path, "/p/Press.SET");
    EXPECT_TRUE(change.change.existed);
    EXPECT_EQ(change.change.sizeAfter, 183u);
    EXPECT_EQ(change.change.resource, "Press");
    EXPECT_EQ(read->entries[1].events[0].task, "Fast");
    // Writing the read cache again also covers fields not compared above, such as the
    // configuration and the size before. A field that the writer leaves out would be missing from
    // both texts, so a new field needs a comparison of its own.
    EXPECT_EQ(CacheText(*read), text);
}

TEST(UnitCacheText, AFileCutShortAnywhereIsNoCache) {
    const std::string text = CacheText(SampleCache());
    // The lengths run from the empty text to one byte short of the whole, so even the loss of the
    // last byte must be noticed.
    for (size_t length = 0; length < text.size(); ++length)
        EXPECT_FALSE(ParseUnitCache(text.substr(0, length))) << "cut at " << length;
}

TEST(UnitCacheText, AnotherFormatOrForeignTextIsNoCache) {
    const std::string text = CacheText(SampleCache());
    // The tail starts at the second blank, so each head below takes the place of the first two
    // words and the rest stays valid.
    const std::string tail = text.substr(text.find(' ', text.find(' ') + 1));
    // Another number, a digit with a letter after it, a sign, another first word, and a number too
    // large for 64 bits.
    const char* const broken[] = {
        "qent-cache 2", "qent-cache 1x", "qent-cache -1", "cache 1", "qent-cache 99999999999999999999999",
    };
    for (const char* head : broken) EXPECT_FALSE(ParseUnitCache(head + tail)) << head;
    // Each pair is a piece of the sample's text and its damaged form: a bad digit, an unknown
    // word, a field too few or too many, or text after the end. An escape has one spelling only,
    // so %0a is refused although %0A is read.
    const std::string wrong[][2] = {
        {" stamp 87", " stamp 8x"},
        {" stamp 87", " stump 87"},
        {"\nreached %-", "\nreached"},
        {"\nend\n", "\nend\nend\n"},
        {"\nend\n", "\nend\nentry"},
        {"%0A", "%0G"},
        {"%0A", "%0a"},
        {"\nfinding 1 ", "\nfinding 3 "},
        {"\nfile ", "\nfiles "},
        {" this\n", " th1s\n"},
        {"\nchanged ", "\nchanged %- "},
    };
    for (const auto& [from, to] : wrong) {
        // A fresh copy for each pair keeps the damage to one place, so a refusal can only come
        // from that change.
        std::string changed = text;
        const size_t at = changed.find(from);
        // A piece that is no longer in the text, after a change to the sample or the format, fails
        // here by name; otherwise replace would throw for a position past the end.
        ASSERT_NE(at, std::string::npos) << from;
        changed.replace(at, from.size(), to);
        EXPECT_FALSE(ParseUnitCache(changed)) << from << " -> " << to;
    }
}

}  // namespace
}  // namespace qent::cli
