// The revision copy killed at random instants: a second program copies a large revision file over
// an older copy through the engine's writer, as a run does, and dies at a random moment of the
// copy; after each death the copy is the old one or the new one, whole, and the next copy removes
// whatever the dead one left.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scratch.h"
#include "second_program.h"
#include "unusual_inputs.h"

namespace qent {
namespace {

using test::FileSize;
using test::MakeSparseFile;
using test::NamesIn;
using test::ReadAt;
using test::ScratchDir;

constexpr uint32_t kReturned = 100;  // the second program's exit code when the copy came back
constexpr uint64_t kSize = uint64_t{40} << 20;
constexpr int kRounds = 12;

const std::string kOldHead = "Revision 1.0.0.0\r\n";
const std::string kNewHead = "Revision 2.0.0.0\r\n";
const std::string kOldTail = "\r\nend of revision 1\r\n";
const std::string kNewTail = "\r\nend of revision 2\r\n";

// Which revision the file is, told by its size, its head and its tail: "old", "new" or "torn".
std::string RevisionOf(const std::string& path) {
    if (FileSize(path) != kSize) return "torn";
    const std::string head = ReadAt(path, 0, kOldHead.size());
    const std::string tail = ReadAt(path, kSize - kOldTail.size(), kOldTail.size());
    if (head == kOldHead && tail == kOldTail) return "old";
    if (head == kNewHead && tail == kNewTail) return "new";
    return "torn";
}

std::optional<uint32_t> CopyDyingAfter(long long microseconds, const std::string& from, const std::string& to,
                                       const std::string& result) {
    std::string why;
    std::optional<platform::ChildProcess> child =
        test::StartSecondProgram({"copy-dying-after", std::to_string(microseconds), from, to, result}, why);
    EXPECT_TRUE(child.has_value()) << why;
    return test::EndOf(child);
}

TEST(RobustKilledCopy, LeavesTheOldOrTheNewCopyWheneverItDies) {
    ScratchDir dir;
    const std::string source = dir.File("RevNo.txt");
    const std::string copy = dir.File("RevNo_QV.txt");
    const std::string took = dir.File("took.txt");
    MakeSparseFile(source, kNewHead, kSize, kNewTail);
    MakeSparseFile(copy, kOldHead, kSize, kOldTail);

    // How long one copy takes here: the deaths are spread over that time and a little more.
    ASSERT_EQ(CopyDyingAfter(-1, source, copy, took), kReturned + 1);
    ASSERT_EQ(RevisionOf(copy), "new");
    const long long span = std::stoll(test::ReadBytes(took));
    ASSERT_GT(span, 0);

    std::random_device seeds;
    const unsigned seed = seeds();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> instant(0, span);
    int killed = 0;
    int old = 0;
    for (int round = 0; round < kRounds; ++round) {
        const long long at = instant(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", killed after " +
                     std::to_string(at) + " us of " + std::to_string(span));
        MakeSparseFile(copy, kOldHead, kSize, kOldTail);
        const std::optional<uint32_t> end = CopyDyingAfter(at, source, copy, took);
        const std::string now = RevisionOf(copy);
        if (end == kReturned + 1) {
            EXPECT_EQ(now, "new");
        } else {
            ++killed;
            EXPECT_TRUE(now == "old" || now == "new") << "the copy is torn";
            old += now == "old" ? 1 : 0;
        }
        // The next copy finishes the work and removes what the dead one left behind.
        EXPECT_TRUE(platform::CopyFileReplacing(source, copy));
        EXPECT_EQ(RevisionOf(copy), "new");
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"RevNo.txt", "RevNo_QV.txt", "took.txt"}));
    }
    std::printf(
        "[ killed   ] %d of %d copies of %llu MiB killed (copy %lld us, seed %u), %d left the old copy, "
        "the rest the new one\n",
        killed, kRounds, static_cast<unsigned long long>(kSize >> 20), span, seed, old);
    EXPECT_GT(killed, 0) << "no death came while the copy ran";
}

}  // namespace
}  // namespace qent
