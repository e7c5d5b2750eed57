// The largest file that is held whole, at exactly its size and one byte past it, on sparse files:
// at the limit the file is read and worked on (the 32-bit build may lack the memory to hold it,
// which is another failure than its size), one byte more and it is refused as too large. The size
// stands here as a number of its own, not as the library's constant: a wrong constant would
// otherwise move the test with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "scratch.h"
#include "store.h"
#include "unusual_inputs.h"

namespace qent {
namespace {

using test::Join;
using test::WriteBytes;

// A settings file at its defaults with an I/O target: forcing it changes nothing and writes
// nothing, so a file at the limit costs no disk. Its zeros are one line without a key.
const std::string kHead =
    "RESOURCE\r\n\tBOOL8_OPTION: YES\r\n\tINDEX_CHECK: NO\r\n\tBOOT_PROJECT: NO\r\n\tPROCESS_DATA: MARKED\r\n"
    "\tCSV: MARKED\r\n\tUSE_RESERVE: MARKED_POUS\r\n\tIO_TARGET: Io1\r\n";
const std::string kTail = "\r\nEND_RESOURCE\r\n";

// What a std::string of the 32-bit build holds, on both builds alike.
constexpr uint64_t kLargestHeld = 0x3FFFFFFF;

#ifdef _WIN32
constexpr bool kMayLackTheMemory = true;
#else
constexpr bool kMayLackTheMemory = false;
#endif

TEST(RobustSizeLimit, AFileOfExactlyTheLargestSizeIsHeldAndOneByteMoreIsRefused) {
    test::ScratchDir dir;
    test::ScratchStore store{dir.Path()};
    const std::string resourceDir = dir.File("Proj\\C\\Conf1\\R\\ResA");
    const std::string settings = Join(resourceDir, "ResA.SET");
    test::MakeFolder(resourceDir);
    WriteBytes(dir.File("Proj\\Plant.ini"), "[PROCTYPES]\r\nType1=TypeA\r\n");
    WriteBytes(dir.File("Proj\\nodes.txt"), "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\n");
    const std::string arguments = "INIFILE=\"" + dir.File("Proj\\Plant.ini") + "\" NODES=\"" +
                                  dir.File("Proj\\nodes.txt") + "\" PROJECT=\"" + dir.File("Proj") + "\"";
    const std::string tooLarge = "error: FileTooLarge (" + dir.File("Proj") + "\\C\\Conf1\\R\\ResA\\ResA.SET)";
    const std::string noTarget =
        "error: There is no target setting. Set the target definition using Target Setting Dialog. (ResA)";

    EXPECT_EQ(platform::kLargestWholeFile, kLargestHeld);
    for (const uint64_t size : {kLargestHeld, kLargestHeld + 1}) {
        SCOPED_TRACE(size);
        const bool held = size == kLargestHeld;
        test::MakeSparseFile(settings, kHead, size, kTail);
        test::ClearMessages();
        QentHandleResource(test::Widen(arguments).c_str(), 0x0409, &test::RecordProgress, &test::RecordError);
        const std::vector<std::string> messages = test::RecordedLines();
        EXPECT_EQ(test::FileSize(settings), size);
        EXPECT_EQ(test::ReadAt(settings, size - kTail.size(), kTail.size()), kTail);
        if (held) {
            // The run forced the file, which changed nothing, and found its target: no message.
            if (kMayLackTheMemory) {
                for (const std::string& message : messages) EXPECT_NE(message, tooLarge);
            } else {
                EXPECT_EQ(messages, std::vector<std::string>{});
            }
            continue;
        }
        EXPECT_EQ(messages, (std::vector<std::string>{tooLarge, noTarget}));
        EXPECT_EQ(QentSetResourceDefault(resourceDir.c_str(), "ResA"), QENT_SETTINGS_FAILED);
        CString target;
        EXPECT_EQ(QentGetIoTarget(settings.c_str(), target), -1);
    }
}

}  // namespace
}  // namespace qent
