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
//   qent_bench_floor [--reads-only] [--required-reads] --ini F --nodes F --project DIR --tool TOOL
//                    (TOOL ends in a backslash, as InstallPath holds it)
//   qent_bench_floor (does nothing: the start cost)
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "project/tool_layout.h"
#include "text/text.h"

namespace {

using qent::platform::HeldFile;

constexpr qent::text::Separators kNodeSeparators("\t,\r\n");

struct Options {
    bool readsOnly = false;
    bool requiredReads = false;
};

struct Counts {
    int rewritten = 0;
    int copied = 0;
    int tasksRead = 0;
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
void ReadAsTargetCheck(const std::string& settings) {
    (void)qent::platform::ReadWholeFile(settings);
    (void)qent::platform::ReadUserValue(qent::layout::kTargetSelectKey, "Sim");
}

Counts Run(const std::string& ini, const std::string& nodes, const std::string& project, const std::string& tool,
           const Options& options) {
    Counts counts;
    const std::optional<std::string> iniText = qent::platform::ReadWholeFile(ini);
    const std::optional<std::string> nodeText = qent::platform::ReadWholeFile(nodes);
    if (!iniText || !nodeText) return counts;
    const std::vector<std::string> types = ListedTypes(*iniText);
    const std::string revision = tool + "Bvk\\RevNo.txt";

    qent::text::LineReader lines(*nodeText, qent::text::kLineBufferBytes);
    std::string_view line;
    std::string configuration;
    std::string resourceDir;
    while (lines.Next(line)) {
        const auto fields = qent::text::FirstFields<5>(line, kNodeSeparators);
        if (fields[0] == "CONFIGURATION") {
            configuration = std::string(fields[2]);
        } else if (fields[0] == "RESOURCE") {
            const std::string resource(fields[2]);
            resourceDir = project + "\\C\\" + configuration + "\\R\\" + resource;
            const std::string settings = resourceDir + "\\" + resource + ".SET";
            const bool selected = IsListed(types, fields[3]);
            if (selected &&
                (options.readsOnly ? qent::platform::ReadWholeFile(settings).has_value() : Rewrite(settings)))
                ++counts.rewritten;
            if (options.requiredReads) {
                if (selected) ReadAsTargetCheck(settings);
                (void)qent::platform::ReadMachineValue(qent::layout::kGeneralKey, "InstallPath");
            }
            if (qent::platform::CopyFileReplacing(revision, resourceDir + "\\RevNo_QV.txt")) ++counts.copied;
        } else if (fields[0] == "TASK") {
            if (qent::platform::ReadWholeFile(resourceDir + "\\" + std::string(fields[2]) + ".set")) ++counts.tasksRead;
        }
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return 0;
    std::string ini, nodes, project, tool;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--reads-only" || option == "--required-reads") {
            (option == "--reads-only" ? options.readsOnly : options.requiredReads) = true;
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
                     "usage: qent_bench_floor [--reads-only] [--required-reads] --ini F --nodes F --project DIR "
                     "--tool DIR\\\n");
        return 2;
    }
    const Counts counts = Run(ini, nodes, project, tool, options);
    std::printf("%s %d copied %d tasks read %d\n", options.readsOnly ? "read" : "rewritten", counts.rewritten,
                counts.copied, counts.tasksRead);
    return counts.copied > 0 ? 0 : 1;
}
