// The file-system floor of a hook run: only the file work that a run over the same project cannot
// avoid, through the same platform calls as the library, so that the two builds make identical
// OS calls. It reads the INI file and the node list once, reads and writes back each selected
// resource settings file with the library's care (held with no sharing, room reserved, written in
// place, resized, flushed), copies the revision file into every resource directory and reads
// every task settings file. It checks nothing and reports nothing.
//
//   qent_bench_floor --ini F --nodes F --project DIR --tool DIR\     (DIR\ as InstallPath holds it)
//   qent_bench_floor                                                 (does nothing: the start cost)
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "text/text.h"

namespace {

using qent::platform::HeldFile;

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

// Writes the file's own bytes back in place, as the library's rewrite does when nothing changed.
bool RewriteInPlace(const std::string& path) {
    std::optional<HeldFile> file = HeldFile::Open(path);
    if (!file) return false;
    std::string bytes;
    if (!file->ReadAll(bytes)) return false;
    return file->Reserve(bytes.size()) && file->WriteAt(0, bytes) && file->Resize(bytes.size()) && file->Flush();
}

Counts Run(const std::string& ini, const std::string& nodes, const std::string& project, const std::string& tool) {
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
        const auto fields = qent::text::FirstFields<5>(line, "\t,\r\n");
        if (fields[0] == "CONFIGURATION") {
            configuration = std::string(fields[2]);
        } else if (fields[0] == "RESOURCE") {
            const std::string resource(fields[2]);
            resourceDir = project + "\\C\\" + configuration + "\\R\\" + resource;
            if (IsListed(types, fields[3]) && RewriteInPlace(resourceDir + "\\" + resource + ".SET"))
                ++counts.rewritten;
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
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--ini")
            ini = argv[i + 1];
        else if (option == "--nodes")
            nodes = argv[i + 1];
        else if (option == "--project")
            project = argv[i + 1];
        else if (option == "--tool")
            tool = argv[i + 1];
    }
    if (ini.empty() || nodes.empty() || project.empty() || tool.empty()) {
        std::fprintf(stderr, "usage: qent_bench_floor --ini F --nodes F --project DIR --tool DIR\\\n");
        return 2;
    }
    const Counts counts = Run(ini, nodes, project, tool);
    std::printf("rewritten %d copied %d tasks read %d\n", counts.rewritten, counts.copied, counts.tasksRead);
    return counts.copied > 0 ? 0 : 1;
}
