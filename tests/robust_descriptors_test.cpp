// A run leaves no file open behind it: each of its descriptors, the revision copy's among them,
// is closed before the run returns, so the host keeps every descriptor it had and nobody finds a
// project file still open. So too where no new file can be made in the resource folders, and the
// revision copy and the settings file's rewrite are made over the files themselves.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "hook_recorder.h"
#include "platform/platform.h"
#include "scratch.h"
#include "store.h"
#include "write_protected_folder.h"

namespace qent {
namespace {

using test::Join;
using test::MakeFolder;
using test::ReadBytes;
using test::WriteBytes;

#ifdef _WIN32
// Past the handles of a test process, which has some dozens and takes the lowest free value first.
constexpr uintptr_t kHighestHandle = 0x10000;
#endif

// The descriptors the process has open, as Linux lists them, or its handles on Windows.
std::optional<size_t> OpenDescriptors() {
#ifdef _WIN32
    // GetProcessHandleCount says 0 under Wine: each value a handle can have is asked instead.
    size_t handles = 0;
    for (uintptr_t value = 4; value < kHighestHandle; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++handles;
    }
    return handles;
#else
    std::error_code failed;
    std::filesystem::directory_iterator listing("/proc/self/fd", failed);
    if (failed) return std::nullopt;
    size_t count = 0;
    for (auto entry = listing; entry != std::filesystem::directory_iterator(); entry.increment(failed)) ++count;
    return count;
#endif
}

struct Folders {
    const char* name;
    bool writeProtected;  // no new file can be made in a resource folder: the copy goes over the old one
};

class RobustDescriptors : public ::testing::TestWithParam<Folders> {};

// As a plain user, the write-protected case.
TEST_P(RobustDescriptors, ARunClosesTheRevisionCopyAndEveryOtherFileItOpened) {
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
        // A copy over the file itself needs the file there already.
        if (GetParam().writeProtected) WriteBytes(Join(folder, "RevNo_QV.txt"), "Rev 6\r\n");
    }
    WriteBytes(Join(project, "Plant.ini"), "[PROCTYPES]\r\nType1=TypeA\r\n");
    WriteBytes(Join(project, "nodes.txt"), nodes);
    MakeFolder(Join(tool, "Bvk"));
    const std::string revision = Join(tool, "Bvk\\RevNo.txt");
    WriteBytes(revision, "Rev 7\r\n");
    store.SetText(QentLocalMachine, test::kGeneralKey, "InstallPath", tool + "\\");
    std::list<test::WriteProtectedFolder> protections;
    if (GetParam().writeProtected) {
        for (const std::string& resource : resources) {
            const std::string folder = Join(project, "C\\Conf1\\R\\" + resource);
            protections.emplace_back(folder);
            ASSERT_FALSE(platform::AppendToFile(Join(folder, "probe.txt"), "1")) << "a new file was made in " << folder;
        }
    }

    // Windows keeps a key of its own open from the first read of an INI file in a process on: a run
    // that stops after its INI read, before the run that is counted, leaves that key out of the count.
    const std::string ini = "INIFILE=\"" + Join(project, "Plant.ini") + "\"";
    QentHandleResource(
        test::Widen(ini + " NODES=\"" + dir.File("missing.txt") + "\" PROJECT=\"" + project + "\"").c_str(), 0x0409,
        &test::RecordProgress, &test::RecordError);

    const std::optional<size_t> before = OpenDescriptors();
    const std::string arguments = ini + " NODES=\"" + Join(project, "nodes.txt") + "\" PROJECT=\"" + project + "\"";
    QentHandleResource(test::Widen(arguments).c_str(), 0x0409, &test::RecordProgress, &test::RecordError);
    const std::optional<size_t> after = OpenDescriptors();

    EXPECT_EQ(after, before) << "descriptors left open by the run";
    // A file that is still open anywhere in this process cannot be held with no sharing on Windows.
    for (const std::string& resource : resources) {
        const std::string copy = Join(project, "C\\Conf1\\R\\" + resource + "\\RevNo_QV.txt");
        EXPECT_EQ(ReadBytes(copy), "Rev 7\r\n") << resource;
        EXPECT_EQ(test::NamesIn(Join(project, "C\\Conf1\\R\\" + resource)),
                  (std::vector<std::string>{resource + ".SET", "RevNo_QV.txt"}))
            << "no new file left behind";
        EXPECT_TRUE(platform::HeldFile::Open(copy).has_value()) << copy << " is still open";
    }
    EXPECT_TRUE(platform::HeldFile::Open(revision).has_value()) << revision << " is still open";
}

INSTANTIATE_TEST_SUITE_P(Folders, RobustDescriptors,
                         ::testing::Values(Folders{"InFoldersThatTakeNewFiles", false},
                                           Folders{"InWriteProtectedFolders", true}),
                         [](const ::testing::TestParamInfo<Folders>& folders) {
                             return std::string(folders.param.name);
                         });

}  // namespace
}  // namespace qent
