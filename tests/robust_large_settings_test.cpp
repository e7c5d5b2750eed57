// Resource settings files larger than memory can hold: QentSetResourceDefault gives -1 at once and
// leaves the file as it was, whether the file is past what a string can hold (the 32-bit build,
// with sparse files past 1 GiB, 2 GiB and 4 GiB) or the memory runs out while the file is read
// (Linux, a second program in a small address space). The new text is written as it is made, so a
// file that fits in memory once is rewritten.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "scratch.h"
#include "second_program.h"

namespace qent {
namespace {

using test::NamesIn;
using test::ScratchDir;

constexpr uint64_t kMiB = uint64_t{1024} * 1024;

// A file of `size` bytes that takes no room: its bytes are zeros the file system does not store.
void MakeSparse(const std::string& path, uint64_t size) {
    test::WriteBytes(path, "");
    std::filesystem::resize_file(path, size);
}

#ifdef _WIN32
TEST(RobustLargeSettings, PastWhatAStringHoldsGivesMinusOneAndLeavesTheFile) {
    ScratchDir dir;
    const std::string path = dir.File("Huge.SET");
    for (const uint64_t size : {1024 * kMiB + 4096, 2560 * kMiB, 4608 * kMiB}) {
        SCOPED_TRACE(size);
        MakeSparse(path, size);
        EXPECT_EQ(QentSetResourceDefault(dir.Path().c_str(), "Huge"), QENT_SETTINGS_FAILED);
        EXPECT_EQ(std::filesystem::file_size(path), size);
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Huge.SET"});
    }
}
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QENT_ADDRESS_SANITIZER 1
#endif
#endif

struct MemoryCase {
    const char* what;
    uint64_t fileMiB;
    uint64_t addressSpaceMiB;
    int32_t result;  // what the call came back with
};

TEST(RobustLargeSettings, MemoryThatRunsOutGivesMinusOneAndLeavesTheFile) {
#ifdef QENT_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's own reservations are larger than any address-space limit";
#endif
    const MemoryCase cases[] = {
        {"the old text does not fit", 512, 256, QENT_SETTINGS_FAILED},
        {"the old text fits once, and the new one is not held as a whole", 100, 176, QENT_SETTINGS_CHANGED},
        {"a small file fits, so the limit leaves room for the rest", 1, 176, QENT_SETTINGS_CHANGED},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.File("Huge.SET");
        MakeSparse(path, c.fileMiB * kMiB);
        std::string why;
        std::optional<platform::ChildProcess> child =
            test::StartSecondProgram({"within-memory", std::to_string(c.addressSpaceMiB), dir.Path(), "Huge"}, why);
        ASSERT_TRUE(child.has_value()) << why;
        EXPECT_EQ(test::EndOf(child), std::optional<uint32_t>(test::ExitOfSetDefaults(c.result)));
        if (c.result == QENT_SETTINGS_FAILED) {
            EXPECT_EQ(std::filesystem::file_size(path), c.fileMiB * kMiB);
        }
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"Huge.SET"});
    }
}
#endif

}  // namespace
}  // namespace qent
