// A run leaves no file open behind it: each of its descriptors, the revision copy's among them,
// is closed before the run returns, so the host keeps every descriptor it had and nobody finds a
// project file still open.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "scratch.h"
#include "store.h"

namespace qent {
namespace {

using test::Join;
using test::MakeFolder;
using test::ReadBytes;
using test::WriteBytes;

// The descriptors the process has open, as Linux lists them; nothing on Windows, where the
// holds below show a handle left open.
std::optional<size_t> OpenDescriptors() {
#ifdef _WIN32
    return std::nullopt;
#else
    std::error_code failed;
    std::filesystem::directory_iterator listing("/proc/self/fd", failed);
    if (failed) return std::nullopt;
    size_t count = 0;
    for (auto entry = listing; entry != std::filesystem::directory_iterator(); entry.increment(failed)) ++count;
    return count;
#endif
}

TEST(RobustDescriptors, ARunClosesTheRevisionCopyAndEveryOtherFileItOpened) {
    test::ClearMessages();
    test::ScratchDir dir;
    test::ScratchStore store{dir.Path()};
    const std::string project = dir.File("Proj");
    const std::string tool = dir.File("Tool");
    const std::vector<std::string> resources = {"ResA", "ResB", "ResC"};
    std::string nodes = "CONFIGURATION,1,Conf1\r\n";
    for (const std::string& resource : resources) {
        const std::string folder = Join(project, "C\\Conf1\\R\\" + resource);
        MakeFolder(folder);
        WriteBytes(Join(folder, resource + ".SET"), "RESOURCE\r\n");
        nodes += "RESOURCE,2," + resource + ",TypeA\r\n";
    }
    WriteBytes(Join(project, "Plant.ini"), "[PROCTYPES]\r\nType1=TypeA\r\n");
    WriteBytes(Join(project, "nodes.txt"), nodes);
    MakeFolder(Join(tool, "Bvk"));
    const std::string revision = Join(tool, "Bvk\\RevNo.txt");
    WriteBytes(revision, "Rev 7\r\n");
    store.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool + "\\");

    const std::optional<size_t> before = OpenDescriptors();
    const std::string arguments = "INIFILE=\"" + Join(project, "Plant.ini") + "\" NODES=\"" +
                                  Join(project, "nodes.txt") + "\" PROJECT=\"" + project + "\"";
    QentHandleResource(test::Widen(arguments).c_str(), 0x0409, &test::RecordProgress, &test::RecordError);
    const std::optional<size_t> after = OpenDescriptors();

    EXPECT_EQ(after, before) << "descriptors left open by the run";
    // A file that is still open anywhere in this process cannot be held with no sharing on Windows.
    for (const std::string& resource : resources) {
        const std::string copy = Join(project, "C\\Conf1\\R\\" + resource + "\\RevNo_QV.txt");
        EXPECT_EQ(ReadBytes(copy), "Rev 7\r\n") << resource;
        EXPECT_TRUE(platform::HeldFile::Open(copy).has_value()) << copy << " is still open";
    }
    EXPECT_TRUE(platform::HeldFile::Open(revision).has_value()) << revision << " is still open";
}

}  // namespace
}  // namespace qent
