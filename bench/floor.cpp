// The file-system floors of a hook run: only the file work that a run over the same project cannot
// avoid, through the same platform calls as the library, so that the two builds make identical
// OS calls. Both read the INI file and the node list once, copy the revision file into every
// resource directory and read every task settings file. For each selected resource settings file
// the floor of a first run, which finds every file off its defaults, does what the rewrite cannot
// leave out: it holds and reads the file and puts its bytes in place again as the library does
// (a new file written beside it, flushed, renamed over it, the folder flushed). The floor of a
// later run, which finds the files at their defaults and writes none, only reads each one. They
// check nothing and report nothing. With --required-reads a floor also makes the reads that a run
// must make afresh besides: the InstallPath value for every resource line, and for every selected
// resource the settings file once more and the Sim value, as the target check reads them.
//
// With --required-work (which takes --required-reads with it) a floor also does the checking that
// a correct run cannot leave out, on the texts it reads (floor_work.h), and counts the messages
// that the run would send: the node list is walked twice in memory, each line cut into its fields
// and its kind and processor type compared, the resource pass first and then the task pass; every
// task file's interval is tested; every selected settings file gets its forced settings, the new
// bytes written in their place when they differ (first run) or compared with the old ones (later
// run); the target check's read looks for the IO_TARGET line and compares Sim with TRUE; the
// revision file's source is the InstallPath that was read.
//
//   qent_bench_floor [--reads-only] [--required-reads] [--required-work] --ini F --nodes F
//                    --project DIR --tool TOOL     (TOOL ends in a backslash, as InstallPath holds it)
//   qent_bench_floor (does nothing: the start cost)
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "floor_work.h"
#include "platform/platform.h"
#include "project/tool_layout.h"
#include "text/text.h"

namespace {

using qent::platform::HeldFile;

constexpr qent::text::Separators kNodeSeparators("\t,\r\n");

struct Options {
    bool readsOnly = false;
    bool requiredReads = false;
    bool requiredWork = false;
};

struct Counts {
    int rewritten = 0;
    int copied = 0;
    int tasksRead = 0;
    // The messages of a run, counted with --required-work.
    int settingsForced = 0;  // progress: a setting was set to its default
    int noTarget = 0;        // error: no I/O target definition
    int intervals = 0;       // error: a task interval that breaks its unit
    int unopened = 0;        // error: a task settings file that cannot be opened
};

// The values of the PROCTYPES section: the text after '=' of each of its lines.
std::vector<std::string> ListedTypes(std::string_view ini) {
    std::vector<std::string> types;
    qent::text::LineReader lines(ini);
    std::string_view line;
    bool inSection = false;
    while (lines.Next(line)) {
        if (!line.empty() && line[0] == '[') {
            inSection = line.substr(0, 11) == "[PROCTYPES]";
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string_view::npos) types.emplace_back(line.substr(equals + 1));
    }
    return types;
}

bool IsListed(const std::vector<std::string>& types, std::string_view type) {
    for (const std::string& listed : types)
        if (listed == type) return true;
    return false;
}

// Puts the file's own bytes in its place as the library's rewrite puts the new ones.
bool Rewrite(const std::string& path) {
    std::optional<HeldFile> file = HeldFile::Open(path);
    if (!file) return false;
    std::string bytes;
    return file->ReadAll(bytes) && file->Replace(bytes);
}

// The target check's reads of a selected resource: its settings file, then the Sim value.
struct TargetReads {
    std::optional<std::string> settings;
    std::optional<std::string> sim;
};
TargetReads ReadAsTargetCheck(const std::string& settings) {
    TargetReads reads;
    reads.settings = qent::platform::ReadWholeFile(settings);
    reads.sim = qent::platform::ReadUserValue(qent::layout::kTargetSelectKey, "Sim");
    return reads;
}

// Whether the resource may go on: it defines an I/O target, or simulation is selected.
bool CheckTarget(const std::string& settings) {
    const TargetReads reads = ReadAsTargetCheck(settings);
    return (reads.settings && qent::bench::DefinesIoTarget(*reads.settings)) || (reads.sim && *reads.sim == "TRUE");
}

// Puts the settings file's new bytes in its place when they differ from its old ones; or, with
// `readsOnly`, reads the file and compares. Whether the file was read.
bool Force(const std::string& path, bool readsOnly, std::string& made, Counts& counts) {
    qent::bench::SettingsVerdict verdict;
    if (readsOnly) {
        const std::optional<std::string> old = qent::platform::ReadWholeFile(path);
        if (!old) return false;
        verdict = qent::bench::ForceSettings(*old, nullptr);
    } else {
        std::optional<HeldFile> file = HeldFile::Open(path);
        std::string old;
        if (!file || !file->ReadAll(old)) return false;
        verdict = qent::bench::ForceSettings(old, &made);
        if (verdict.differs && !file->Replace(made)) return false;
    }
    if (verdict.settingChanged) ++counts.settingsForced;
    return true;
}

// The walk of the node list: the names that its lines set, and the resource directory they make.
struct Walk {
    std::string configuration;
    std::string resource;
    std::string resourceDir;

    // Takes the name of a CONFIGURATION or RESOURCE line; whether it was a RESOURCE line. The
    // directory is made for each resource: in the node list's order a configuration's line comes
    // before its resources'.
    bool Enter(std::string_view kind, std::string_view name, const std::string& project) {
        if (kind == "CONFIGURATION") configuration = std::string(name);
        if (kind != "RESOURCE") return false;
        resource = std::string(name);
        resourceDir = project + "\\C\\" + configuration + "\\R\\" + resource;
        return true;
    }
};

// The resource pass over the node list, of which it takes the first N fields of each line; but
// for --required-work it reads each task settings file too.
template <size_t N>
void ResourcePass(std::string_view nodeText, const std::vector<std::string>& types, const std::string& project,
                  const std::string& tool, const Options& options, Walk& walk, Counts& counts) {
    const std::string toolRevision = tool + "Bvk\\RevNo.txt";
    std::string made;
    qent::text::LineReader lines(nodeText, qent::text::kLineBufferBytes);
    std::string_view line;
    while (lines.Next(line)) {
        const auto fields = qent::text::FirstFields<N>(line, kNodeSeparators);
        if (fields[0] == "TASK" && !options.requiredWork) {
            if (qent::platform::ReadWholeFile(walk.resourceDir + "\\" + std::string(fields[2]) + ".set"))
                ++counts.tasksRead;
            continue;
        }
        if (!walk.Enter(fields[0], fields[2], project)) continue;
        const std::string settings = walk.resourceDir + "\\" + walk.resource + ".SET";
        if (options.requiredWork) {
            for (const std::string& listed : types) {
                if (listed != fields[3]) continue;
                if (Force(settings, options.readsOnly, made, counts)) ++counts.rewritten;
                if (!CheckTarget(settings)) ++counts.noTarget;
            }
            const std::optional<std::string> install =
                qent::platform::ReadMachineValue(qent::layout::kGeneralKey, "InstallPath");
            if (install &&
                qent::platform::CopyFileReplacing(*install + "Bvk\\RevNo.txt", walk.resourceDir + "\\RevNo_QV.txt"))
                ++counts.copied;
            continue;
        }
        const bool selected = IsListed(types, fields[3]);
        if (selected && (options.readsOnly ? qent::platform::ReadWholeFile(settings).has_value() : Rewrite(settings)))
            ++counts.rewritten;
        if (options.requiredReads) {
            if (selected) (void)ReadAsTargetCheck(settings);
            (void)qent::platform::ReadMachineValue(qent::layout::kGeneralKey, "InstallPath");
        }
        if (qent::platform::CopyFileReplacing(toolRevision, walk.resourceDir + "\\RevNo_QV.txt")) ++counts.copied;
    }
}

// The task pass of --required-work: the node list again from its start, the first five fields of
// each line, and every task's interval tested against the unit of its processor type.
void TaskPass(std::string_view nodeText, const std::string& project, Walk& walk, Counts& counts) {
    std::string path;
    qent::text::LineReader lines(nodeText, qent::text::kLineBufferBytes);
    std::string_view line;
    while (lines.Next(line)) {
        const auto fields = qent::text::FirstFields<5>(line, kNodeSeparators);
        if (fields[0] != "TASK") {
            walk.Enter(fields[0], fields[2], project);
            continue;
        }
        path.assign(walk.resourceDir).append("\\").append(fields[2]).append(".set");
        const std::optional<std::string> text = qent::platform::ReadWholeFile(path);
        if (!text) {
            ++counts.unopened;
            continue;
        }
        ++counts.tasksRead;
        if (qent::bench::IntervalBreaksUnit(*text, qent::bench::TaskUnit(fields[4]))) ++counts.intervals;
    }
}

Counts Run(const std::string& ini, const std::string& nodes, const std::string& project, const std::string& tool,
           const Options& options) {
    Counts counts;
    const std::optional<std::string> iniText = qent::platform::ReadWholeFile(ini);
    const std::optional<std::string> nodeText = qent::platform::ReadWholeFile(nodes);
    if (!iniText || !nodeText) return counts;
    const std::vector<std::string> types = ListedTypes(*iniText);
    Walk walk;
    if (!options.requiredWork) {
        ResourcePass<5>(*nodeText, types, project, tool, options, walk, counts);
        return counts;
    }
    ResourcePass<4>(*nodeText, types, project, tool, options, walk, counts);
    TaskPass(*nodeText, project, walk, counts);
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return 0;
    std::string ini, nodes, project, tool;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        bool* const flag = option == "--reads-only"       ? &options.readsOnly
                           : option == "--required-reads" ? &options.requiredReads
                           : option == "--required-work"  ? &options.requiredWork
                                                          : nullptr;
        if (flag != nullptr) {
            *flag = true;
            continue;
        }
        if (i + 1 == argc) break;
        const char* value = argv[++i];
        if (option == "--ini")
            ini = value;
        else if (option == "--nodes")
            nodes = value;
        else if (option == "--project")
            project = value;
        else if (option == "--tool")
            tool = value;
    }
    if (ini.empty() || nodes.empty() || project.empty() || tool.empty()) {
        std::fprintf(stderr,
                     "usage: qent_bench_floor [--reads-only] [--required-reads] [--required-work] --ini F --nodes F "
                     "--project DIR --tool DIR\\\n");
        return 2;
    }
    const Counts counts = Run(ini, nodes, project, tool, options);
    std::printf("%s %d copied %d tasks read %d", options.readsOnly ? "read" : "rewritten", counts.rewritten,
                counts.copied, counts.tasksRead);
    // The messages by kind, as the check against the hook counts them.
    if (options.requiredWork)
        std::printf(" progress %d no-target %d interval %d file-open %d", counts.settingsForced, counts.noTarget,
                    counts.intervals, counts.unopened);
    std::printf("\n");
    return counts.copied > 0 ? 0 : 1;
}
