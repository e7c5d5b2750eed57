// What the host sees of the built library, held as text fixtures: for each project of the table,
// run in English and in Japanese, every callback call with its arguments, the results of the other
// exports, and the files of the project afterwards. Each case's fixture for the ANSI code page the
// program runs under (1252 or 932) must match byte for byte; both builds share it unless the case
// says that their platforms differ. QENT_UPDATE_TRANSCRIPTS=1 writes the fixtures anew instead (see
// tests/module/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../hook_recorder.h"
#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "loaded_library.h"
#include "platform/platform.h"
#include "scoped_environment.h"
#include "scratch.h"
#include "store.h"
#include "unusual_inputs.h"

namespace qent::test {
namespace {

namespace fs = std::filesystem;

// ---- Text as the fixture holds it ------------------------------------------------------------

// UTF-8 with every control character, and DEL, as \xNN: the fixture stays one line per fact.
std::string Escaped(const std::string& utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Narrow text of the ANSI code page as UTF-8, as the host would show it.
std::string AnsiToUtf8(const std::string& ansi) {
    if (ansi.empty()) return ansi;
    const int needed =
        platform::MultiByteToWide(platform::kAnsiCodePage, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(needed > 0 ? needed : 0), u'\0');
    platform::MultiByteToWide(platform::kAnsiCodePage, ansi.data(), static_cast<int>(ansi.size()), wide.data(), needed);
    return text::Utf16ToUtf8(wide);
}

// A file's bytes: text with its line ends kept visible, one line of the fixture per line of the
// file; beyond a few kilobytes, its size and its first and last bytes.
std::string Content(const fs::path& path, uint64_t size) {
    constexpr uint64_t kShownWhole = 4096;
    if (size > kShownWhole)
        return "    " + std::to_string(size) + " bytes, first " + Escaped(ReadAt(path.string(), 0, 64)) + " ... last " +
               Escaped(ReadAt(path.string(), size - 16, 16)) + "\n";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string out;
    std::string line;
    for (const char c : bytes.str()) {
        line.push_back(c);
        if (c == '\n') {
            out += "    |" + Escaped(line) + "\n";
            line.clear();
        }
    }
    if (!line.empty()) out += "    |" + Escaped(line) + "\n";
    return out;
}

// ---- The project tree before and after a run -------------------------------------------------

struct FileState {
    uint64_t size = 0;
    std::string head;  // the whole file when small, else its first and last bytes
};

// Each file below `root` by its path relative to it ('/' separators, UTF-8).
std::map<std::string, FileState> FilesBelow(const std::string& root) {
    std::map<std::string, FileState> files;
    std::error_code failed;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root), failed)) {
        if (!entry.is_regular_file(failed)) continue;
        // Linux names are UTF-8 already: the library spells ANSI names so on its disks.
        const std::string name = entry.path().lexically_relative(fs::path(root)).generic_u8string();
        FileState state;
        state.size = entry.file_size(failed);
        state.head = Content(entry.path(), state.size);
        files[name] = state;
    }
    return files;
}

// What changed below the root: "+" a new file, "-" a file gone, "~" a file changed, each new or
// changed file with its bytes; "=" a file left as it was.
std::string Changes(const std::map<std::string, FileState>& before, const std::map<std::string, FileState>& after) {
    std::string out;
    for (const auto& [name, state] : after) {
        const auto old = before.find(name);
        if (old == before.end())
            out += "  + " + name + "\n" + state.head;
        else if (old->second.size != state.size || old->second.head != state.head)
            out += "  ~ " + name + "\n" + state.head;
        else
            out += "  = " + name + "\n";
    }
    for (const auto& [name, state] : before)
        if (after.find(name) == after.end()) out += "  - " + name + "\n";
    return out;
}

// ---- One case: a project, its runs and its calls ---------------------------------------------

// The host's side of one case. Every path it names lies below its scratch folder, which the
// transcript calls <scratch>; the paths it hands over use backslashes after that root, as the
// host's do, so that both builds name the same files alike.
class HostCase {
public:
    HostCase(const LoadedLibrary& library, std::string& transcript)
        : transcript_(transcript),
          hook_(reinterpret_cast<QentHandleResourceFunction>(library.Symbol(QENT_HOOK_EXPORT))),
          setDefaults_(reinterpret_cast<QentSetResourceDefaultFunction>(library.Symbol(QENT_SET_DEFAULTS_EXPORT))),
          projectPath_(reinterpret_cast<QentGetProjectPathFunction>(library.Symbol(QENT_PROJECT_PATH_EXPORT))),
          onlineMode_(reinterpret_cast<QentChkBvkOnlineModeFunction>(library.Symbol(QENT_ONLINE_MODE_EXPORT))) {
        MakeFolder(Project());
        MakeFolder(scratch_.File("tool\\Bvk"));
        store_.SetText(QentLocalMachine, kGeneralKey, "InstallPath", Path("tool\\"));
    }

    bool Loaded() const { return hook_ && setDefaults_ && projectPath_ && onlineMode_; }

    // `relative` below the scratch folder, as the host names it.
    std::string Path(const std::string& relative) const { return scratch_.Path() + "\\" + relative; }
    std::string Project() const { return Path("project"); }
    ScratchStore& Store() { return store_; }
    const ScratchDir& Scratch() const { return scratch_; }

    // Writes a new project file and its missing folders through the platform's own calls, so that
    // each build names it as its library does.
    void Put(const std::string& relative, const std::string& bytes) const {
        platform::AppendToFile(Path("project\\" + relative), bytes);
    }

    std::string Arguments() const {
        return "APPPATH=\"C:\\Tool\" INIFILE=\"" + Path("project\\Plant.ini") + "\" NODES=\"" +
               Path("project\\nodes.txt") + "\" PROJECT=\"" + Project() + "\"";
    }

    // One hook call, its messages and what it did to the project's files.
    void Run(const std::string& arguments, int32_t languageId) { Run(&arguments, languageId); }
    void RunWithNull(int32_t languageId) { Run(nullptr, languageId); }

    void SetDefaults(const std::string& relativeDir, const char* resource) {
        const std::string dir = Path("project\\" + relativeDir);
        Say("QentSetResourceDefault(" + Shown(dir) + ", " + Escaped(resource) +
            ") = " + std::to_string(setDefaults_(dir.c_str(), resource)) + "\n");
    }
    void SetDefaultsOfNothing() {
        Say("QentSetResourceDefault(null, null) = " + std::to_string(setDefaults_(nullptr, nullptr)) + "\n");
    }
    void ProjectPath(const char* configuration, const char* path) {
        CString answer("<untouched>");
        const int32_t result = projectPath_(configuration, path, answer);
        Say("QentGetProjectPath(" + std::string(configuration ? configuration : "null") + ", " +
            (path ? Shown(path) : "null") + ") = " + std::to_string(result) + ", " + Shown(answer.GetString()) + "\n");
    }
    void OnlineMode(const char* argument, const char* queryExitCode) {
        ScopedEnvironmentVariable exitCode("QENT_STANDIN_EXIT_CODE", queryExitCode);
        Say("QentChkBvkOnlineMode(" + std::string(argument ? argument : "null") + ") with the query exiting " +
            queryExitCode + " = " + std::to_string(onlineMode_(argument)) + "\n");
    }

    void Say(const std::string& text) const { transcript_ += text; }

private:
    // Text in UTF-8, the scratch folder named by its token.
    std::string ShownUtf8(std::string text) const {
        const std::string root = AnsiToUtf8(scratch_.Path());
        for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
            text.replace(at, root.size(), "<scratch>");
        return Escaped(text);
    }
    // A path or text of the ANSI code page, as the exports take and give them.
    std::string Shown(const std::string& ansi) const { return ShownUtf8(AnsiToUtf8(ansi)); }

    void Run(const std::string* arguments, int32_t languageId) {
        char language[16];
        (void)std::snprintf(language, sizeof language, "0x%04X", static_cast<unsigned>(languageId));
        Say("QentHandleResource(" + (arguments ? Shown(*arguments) : std::string("null")) + ", " + language + ")\n");
        const auto before = FilesBelow(scratch_.File("project"));
        ClearMessages();
        hook_(arguments ? Widen(*arguments).c_str() : nullptr, languageId, RecordProgress, RecordError);
        for (const HostMessage& message : RecordedMessages()) {
            const std::string text = message.isNull ? "<null>" : ShownUtf8(ToUtf8(message.wide));
            if (message.isError)
                Say("  error \"" + text + "\" empty1 \"" + Escaped(ToUtf8(message.empty1)) + "\" empty2 \"" +
                    Escaped(ToUtf8(message.empty2)) + "\"" +
                    (message.empty1Pointer == message.empty2Pointer ? " (one text)" : " (two texts)") + " zero " +
                    std::to_string(message.zero) + " code " + std::to_string(message.code) + "\n");
            else
                Say("  progress \"" + text + "\" position " + std::to_string(message.position) + " range " +
                    std::to_string(message.range) + (message.status ? " status" : " no status") + "\n");
        }
        Say(" files of the project afterwards:\n" + Changes(before, FilesBelow(scratch_.File("project"))));
    }

    std::string& transcript_;
    ScratchDir scratch_;
    ScratchStore store_{scratch_.Path()};
    ScopedEnvironmentVariable log_{"QENT_SYSLOG", scratch_.File("EngSystem.log")};
    QentHandleResourceFunction hook_;
    QentSetResourceDefaultFunction setDefaults_;
    QentGetProjectPathFunction projectPath_;
    QentChkBvkOnlineModeFunction onlineMode_;
};

// ---- The projects ----------------------------------------------------------------------------

const std::string kSettingsBefore = "RESOURCE\r\n\tBOOL8_OPTION: NO\r\n\tCYCLE_TIME: 50\r\nEND_RESOURCE\r\n";
const std::string kBreaksTenMs = "TYPE := CYCLIC;\r\nINTERVAL := T#15ms;\r\n";
const std::string kTypicalIni = "[PROCTYPES]\r\nType1=TypeA\r\n";
const std::string kTypicalNodes =
    "CONFIGURATION,1,Conf1\r\nRESOURCE,2,ResA,TypeA\r\nTASK,3,TaskA1,x,TypeA\r\nRESOURCE,2,ResB,TypeB\r\n"
    "TASK,3,TaskB1,x,TypeB\r\n";

// The typical project: TypeA listed, ResA (TypeA) and ResB (TypeB) in Conf1, one task each, both
// with an interval that breaks the 10 ms unit, and the tool's revision file.
void PutTypicalProject(HostCase& host, const std::string& ini = kTypicalIni, const std::string& nodes = kTypicalNodes) {
    host.Put("Plant.ini", ini);
    host.Put("nodes.txt", nodes);
    host.Put("C\\Conf1\\R\\ResA\\ResA.SET", kSettingsBefore);
    host.Put("C\\Conf1\\R\\ResB\\ResB.SET", kSettingsBefore);
    host.Put("C\\Conf1\\R\\ResB\\RevNo_QV.txt", "an older revision file");
    host.Put("C\\Conf1\\R\\ResA\\TaskA1.set", kBreaksTenMs);
    host.Put("C\\Conf1\\R\\ResB\\TaskB1.set", "TYPE := CYCLIC;\r\nINTERVAL := T#25ms;\r\n");
    WriteBytes(host.Scratch().File("tool\\Bvk\\RevNo.txt"), "Rev 4711\r\n");
}

// The example project and tool of the repository, run twice, and each resource's defaults after.
void ExampleProject(HostCase& host, int32_t languageId) {
    CopyTree(std::string(QENT_EXAMPLES) + "/project/C", host.Scratch().File("project\\C"));
    for (const char* file : {"Plant.ini", "nodes.txt"})
        WriteBytes(host.Scratch().File(std::string("project\\") + file),
                   ReadBytes(std::string(QENT_EXAMPLES) + "/project/" + file));
    WriteBytes(host.Scratch().File("tool\\Bvk\\RevNo.txt"),
               ReadBytes(std::string(QENT_EXAMPLES) + "/tool/Bvk/RevNo.txt"));
    host.Run(host.Arguments(), languageId);
    host.Run(host.Arguments(), languageId);
    for (const char* resource : {"Press", "Oven", "Logger"})
        host.SetDefaults("C\\Plant\\R\\" + std::string(resource), resource);
}

// Names that are markup, that lead out of the project, that hold blanks, and bytes above ASCII,
// which code pages 1252 and 932 read differently (0x83 0x5C is one character in 932, whose second
// byte is a backslash in 1252).
void HostileNames(HostCase& host, int32_t languageId) {
    host.Put("Plant.ini", "[PROCTYPES]\r\nType1=TypeA\r\n");
    const std::string markup = "R<&>\"'\x01]]>";
    host.Put("nodes.txt", "CONFIGURATION,1,C&1\r\nRESOURCE,2," + markup + ",TypeA\r\nTASK,3,T<\x01>,x,TypeA\r\n" +
                              "CONFIGURATION,1,Conf1\r\nRESOURCE,2,Res A ,TypeA\r\nTASK,3,Task A ,x,TypeA\r\n" +
                              "RESOURCE,2,..,TypeA\r\nTASK,3,TaskUp,x,TypeA\r\n" +
                              "RESOURCE,2,ResA\\..\\..,TypeA\r\nRESOURCE,2,ResA/../..,TypeA\r\n" +
                              "RESOURCE,2,ResA,TypeA\r\nTASK,3,..\\Outside,x,TypeA\r\nTASK,3,C:Outside,x,TypeA\r\n" +
                              "TASK,3,..,x,TypeA\r\n" + "RESOURCE,2,R\xE4" + "der,TypeA\r\nTASK,3,T\xE4,x,TypeA\r\n" +
                              "RESOURCE,2,\x83\x5C,TypeA\r\nTASK,3,\x83\x5C,x,TypeA\r\n" +
                              "CONFIGURATION,1,C:\r\nRESOURCE,2,ResC,TypeA\r\n");
    host.Put("C\\Conf1\\R\\Res A \\Res A .SET", kSettingsBefore);
    host.Put("C\\Conf1\\R\\Res A \\Task A .set", kBreaksTenMs);
    host.Put("C\\Conf1\\R\\ResA\\ResA.SET", kSettingsBefore);
    host.Put("C\\Conf1\\R\\Outside.set", kBreaksTenMs);
    host.Put(
        "C\\Conf1\\R\\R\xE4"
        "der\\R\xE4"
        "der.SET",
        kSettingsBefore);
    host.Put(
        "C\\Conf1\\R\\R\xE4"
        "der\\T\xE4.set",
        kBreaksTenMs);
    for (const char* folder : {"", "C\\", "C\\Conf1\\", "C\\Conf1\\R\\"}) {
        host.Put(std::string(folder) + "..SET", kSettingsBefore);
        host.Put(std::string(folder) + "...SET", kSettingsBefore);
    }
    WriteBytes(host.Scratch().File("tool\\Bvk\\RevNo.txt"), "Rev 4711\r\n");
    host.Run(host.Arguments(), languageId);
}

void Typical(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    host.Run(host.Arguments(), languageId);
}

void IniMissing(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    host.Run("INIFILE=\"" + host.Path("project\\absent.ini") + "\" NODES=\"" + host.Path("project\\nodes.txt") +
                 "\" PROJECT=\"" + host.Project() + "\"",
             languageId);
}

void IniFolderOrWithoutSection(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    host.Put("Plant.dir\\keep", "");
    host.Put("Other.ini", "[OTHER]\r\nType1=TypeA\r\n");
    for (const char* ini : {"Plant.dir", "Other.ini"})
        host.Run("INIFILE=\"" + host.Path("project\\" + std::string(ini)) + "\" NODES=\"" +
                     host.Path("project\\nodes.txt") + "\" PROJECT=\"" + host.Project() + "\"",
                 languageId);
}

void NodeListMissingOrFolder(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    host.Put("nodes.dir\\keep", "");
    for (const char* nodes : {"absent.txt", "nodes.dir"})
        host.Run("INIFILE=\"" + host.Path("project\\Plant.ini") + "\" NODES=\"" +
                     host.Path("project\\" + std::string(nodes)) + "\" PROJECT=\"" + host.Project() + "\"",
                 languageId);
}

void ArgumentStringNullOrEmpty(HostCase& host, int32_t languageId) {
    host.RunWithNull(languageId);
    host.Run("", languageId);
    host.Run("NODES=x PROJECT=y", languageId);
}

void TaskFileMissing(HostCase& host, int32_t languageId) {
    PutTypicalProject(host, kTypicalIni, kTypicalNodes + "TASK,3,TaskB2,x,TypeB\r\n");
    host.Run(host.Arguments(), languageId);
}

void SettingsReadOnly(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    MakeReadOnly(host.Scratch().File("project\\C\\Conf1\\R\\ResA\\ResA.SET"));
    host.Run(host.Arguments(), languageId);
    host.SetDefaults("C\\Conf1\\R\\ResA", "ResA");
}

// A settings file one byte past the largest that is held whole: sparse, so that it costs no disk.
void SettingsTooLarge(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    MakeSparseFile(host.Scratch().File("project\\C\\Conf1\\R\\ResA\\ResA.SET"), "RESOURCE\r\n",
                   platform::kLargestWholeFile + 1, "\r\nEND_RESOURCE\r\n");
    host.Run(host.Arguments(), languageId);
    host.SetDefaults("C\\Conf1\\R\\ResA", "ResA");
}

void SettingsMissingOrFolder(HostCase& host, int32_t languageId) {
    PutTypicalProject(host, "[PROCTYPES]\r\nType1=TypeA\r\nType2=TypeB\r\n");
    fs::remove(fs::path(host.Scratch().File("project\\C\\Conf1\\R\\ResA\\ResA.SET")));
    fs::remove(fs::path(host.Scratch().File("project\\C\\Conf1\\R\\ResB\\ResB.SET")));
    MakeFolder(host.Scratch().File("project\\C\\Conf1\\R\\ResB\\ResB.SET"));
    host.Run(host.Arguments(), languageId);
    host.SetDefaults("C\\Conf1\\R\\ResA", "ResA");
    host.SetDefaults("C\\Conf1\\R\\ResB", "ResB");
    host.SetDefaultsOfNothing();
}

void TaskCheckSwitchedOff(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    host.Store().SetText(QentLocalMachine, kGeneralKey, "IgnoreCheckTaskScan", "0");
    host.Run(host.Arguments(), languageId);
}

void SimulationTargetAndNoInstallPath(HostCase& host, int32_t languageId) {
    PutTypicalProject(host);
    host.Store().SetText(QentCurrentUser, kTargetSelectKey, "Sim", "TRUE");
    host.Store().Remove(QentLocalMachine, kGeneralKey, "InstallPath");
    host.Run(host.Arguments(), languageId);
}

// The queries that answer without a project: the project path of a folder's path, and the online
// mode as the stand-in query program's exit code gives it.
void Queries(HostCase& host, int32_t) {
    host.ProjectPath("Cfg1", "D:\\P\\C\\Cfg1\\R\\Res");
    host.ProjectPath("Cfg1", "D:\\P\\C\\Cfg2\\R\\Res");
    host.ProjectPath("cfg1", "D:\\P\\C\\Cfg1\\R\\Res");
    host.ProjectPath("Cfg1", "D:\\A\\C\\Cfg1\\B\\C\\Cfg1\\R");
    host.ProjectPath("Cfg1", "");
    host.ProjectPath(nullptr, "D:\\P\\C\\Cfg1\\R");
    host.ProjectPath("Cfg1", nullptr);
    host.OnlineMode(nullptr, "0");
    host.OnlineMode("", "0");
    for (const char* code : {"0", "0x601", "0x10601", "0x600"}) host.OnlineMode("C:\\Proj", code);
}

struct TranscriptCase {
    const char* name;  // also the fixture's file name
    std::function<void(HostCase&, int32_t)> play;
    // The builds differ, each as its platform does: each has a fixture of its own.
    bool perBuild = false;
};

const TranscriptCase kCases[] = {
    {"example-project", ExampleProject},
    // A name that ends in a blank makes no folder and opens no file on Windows; on Linux it does.
    {"hostile-names", HostileNames, true},
    {"typical-project", Typical},
    {"ini-missing", IniMissing},
    {"ini-folder-or-without-section", IniFolderOrWithoutSection},
    {"node-list-missing-or-folder", NodeListMissingOrFolder},
    {"argument-string-null-or-empty", ArgumentStringNullOrEmpty},
    {"task-file-missing", TaskFileMissing},
    {"settings-read-only", SettingsReadOnly},
    {"settings-too-large", SettingsTooLarge},
    {"settings-missing-or-folder", SettingsMissingOrFolder},
    {"task-check-switched-off", TaskCheckSwitchedOff},
    {"simulation-target-no-install-path", SimulationTargetAndNoInstallPath},
    // A Linux exit status keeps only the low 8 bits of the query program's code.
    {"queries", Queries, true},
};

// ---- The comparison --------------------------------------------------------------------------

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where the two texts part, with a few lines around it on either side.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> want = LinesOf(expected);
    const std::vector<std::string> got = LinesOf(actual);
    size_t first = 0;
    while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
    std::string out = "first difference at line " + std::to_string(first + 1) + "\n";
    const size_t from = first > 3 ? first - 3 : 0;
    for (size_t k = from; k < first + 4 && k < want.size(); ++k) out += (k < first ? "  " : "- ") + want[k] + "\n";
    out += "----\n";
    for (size_t k = from; k < first + 4 && k < got.size(); ++k) out += (k < first ? "  " : "+ ") + got[k] + "\n";
    return out;
}

#ifndef _WIN32
// Linux finds programs on PATH only; Windows finds the stand-in in the host program's folder.
std::string ProgramFolder() {
    return fs::path(platform::HostProgramPath()).parent_path().string();
}
#endif

#ifdef _WIN32
constexpr const char* kBuild = "windows";
#else
constexpr const char* kBuild = "linux";
#endif

// The fixture's file name: tests/fixtures/host_transcripts/<case>.cp<code page>[.<build>].txt.
std::string FixtureName(const TranscriptCase& c, unsigned codePage) {
    return std::string(c.name) + ".cp" + std::to_string(codePage) + (c.perBuild ? std::string(".") + kBuild : "") +
           ".txt";
}

std::string InFolder(const std::string& folder, const std::string& name) {
    std::string path = folder;
    path += "/";
    path += name;
    return path;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    EXPECT_TRUE(out) << "could not write " << path;
}

// Every case in both languages, compared with its fixture. QENT_TRANSCRIPTS_WRITTEN names a folder
// that receives what this run saw, under the fixtures' names; QENT_UPDATE_TRANSCRIPTS=1 compares
// nothing and, without that folder, writes the fixtures themselves.
TEST(HostTranscript, MatchesTheFixturesOfTheCodePage) {
    const unsigned codePage = platform::AnsiCodePage();
    const std::string meant = VariableOr("QENT_TRANSCRIPT_CODE_PAGE", "");
    if (!meant.empty()) {
        ASSERT_EQ(std::to_string(codePage), meant) << "the ANSI code page this run was meant for";
    }
    if (codePage != 1252 && codePage != 932) GTEST_SKIP() << "fixtures exist for code pages 1252 and 932 only";
#ifndef _WIN32
    ScopedEnvironmentVariable path("PATH", ProgramFolder() + kPathListSeparator + VariableOr("PATH", ""));
#endif
    LoadedLibrary library(BuiltLibraryPath());
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    const bool update = VariableOr("QENT_UPDATE_TRANSCRIPTS", "") == "1";
    const std::string written = VariableOr("QENT_TRANSCRIPTS_WRITTEN", "");
    const std::string fixtures = std::string(QENT_FIXTURES) + "/host_transcripts";

    for (const TranscriptCase& c : kCases) {
        std::string transcript;
        for (const int32_t languageId : {0x0409, 0x0411}) {
            transcript += std::string(transcript.empty() ? "" : "\n") + "== " + c.name + ", language " +
                          (languageId == 0x0409 ? "0x0409" : "0x0411") + ", code page " + std::to_string(codePage) +
                          "\n";
            HostCase host(library, transcript);
            ASSERT_TRUE(host.Loaded());
            c.play(host, languageId);
        }
        const std::string name = FixtureName(c, codePage);
        if (!written.empty()) WriteText(InFolder(written, name), transcript);
        if (update) {
            if (written.empty()) WriteText(InFolder(fixtures, name), transcript);
            continue;
        }
        const std::string fixture = InFolder(fixtures, name);
        const std::string expected = ReadBytes(fixture);
        EXPECT_TRUE(expected == transcript) << fixture << " does not match what the host sees now; "
                                            << "QENT_UPDATE_TRANSCRIPTS=1 writes it anew:\n"
                                            << FirstDifference(expected, transcript);
    }
}

}  // namespace
}  // namespace qent::test
