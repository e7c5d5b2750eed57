// Writes a synthetic control project for the benchmarks.
//
//   make_project project OUT --resources N --tasks N [--settings-lines N] [--task-lines N]
//                            [--resources-per-configuration N]
//   make_project unforce OUT (the same options)
//   make_project settings DIR NAME LINES
//
// `project` writes, below OUT: project/C/<configuration>/R/<resource>/<resource>.SET and
// <task>.set, Plant.ini with its PROCTYPES section, nodes.txt, tool/Bvk/RevNo.txt, and the Linux
// settings stores machine.ini (InstallPath = the tool folder, with its trailing backslash) and an
// empty user.ini. `unforce` writes every resource settings file of that project again with a
// setting off its default, so that the next run rewrites each one, and waits until the disk holds
// them. `settings` writes one resource settings file DIR/NAME.SET of LINES lines, a setting off its
// default.
// The generator runs on the build machine only; both builds read the same tree.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "synthetic_project.h"

namespace fs = std::filesystem;
using qent::bench::ProjectShape;
using qent::bench::SyntheticResource;

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "make_project: %s\n", why.c_str());
    std::exit(1);
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + path.string());
}

void MakeFolder(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) Fail("cannot make " + path.string() + ": " + error.message());
}

int Number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 100000000) Fail(std::string("not a count: ") + text);
    return static_cast<int>(value);
}

void UnforceProject(const fs::path& out, const ProjectShape& shape) {
    const std::vector<SyntheticResource> tree = qent::bench::SyntheticTree(shape);
    int resourceNumber = 0;
    for (const SyntheticResource& resource : tree) {
        const fs::path folder = out / "project" / "C" / resource.configuration / "R" / resource.name;
        Write(folder / (resource.name + ".SET"),
              qent::bench::ResourceSettingsText(shape.settingsLines, resourceNumber++, true));
    }
    // Written back before the timing starts, so that no run flushes what this one left.
    ::sync();
}

void WriteProject(const fs::path& out, const ProjectShape& shape) {
    const fs::path project = out / "project";
    const std::vector<SyntheticResource> tree = qent::bench::SyntheticTree(shape);
    int resourceNumber = 0;
    for (const SyntheticResource& resource : tree) {
        const fs::path folder = project / "C" / resource.configuration / "R" / resource.name;
        MakeFolder(folder);
        Write(folder / (resource.name + ".SET"),
              qent::bench::ResourceSettingsText(shape.settingsLines, resourceNumber));
        int taskNumber = resource.firstTaskNumber;
        for (const std::string& task : resource.tasks)
            Write(folder / (task + ".set"), qent::bench::TaskSettingsText(shape.taskLines, taskNumber++));
        ++resourceNumber;
    }
    Write(out / "Plant.ini", qent::bench::IniText());
    Write(out / "nodes.txt", qent::bench::NodeListText(tree));

    MakeFolder(out / "tool" / "Bvk");
    Write(out / "tool" / "Bvk" / "RevNo.txt", qent::bench::RevisionText());
    // The revision file's source is InstallPath with "Bvk\RevNo.txt" appended directly.
    const std::string tool = fs::absolute(out / "tool").string() + "\\";
    Write(out / "machine.ini", "[SOFTWARE\\KARVELIN\\Quorvant\\General]\r\nInstallPath=" + tool + "\r\n");
    Write(out / "user.ini", "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "settings") == 0) {
        MakeFolder(argv[2]);
        Write(fs::path(argv[2]) / (std::string(argv[3]) + ".SET"),
              qent::bench::ResourceSettingsText(Number(argv[4]), 1, true));
        return 0;
    }
    const bool unforce = argc >= 3 && std::strcmp(argv[1], "unforce") == 0;
    if (argc < 3 || (std::strcmp(argv[1], "project") != 0 && !unforce)) {
        std::fprintf(stderr,
                     "usage: make_project project OUT --resources N --tasks N [--settings-lines N] [--task-lines N]"
                     " [--resources-per-configuration N]\n       make_project unforce OUT (the same options)\n"
                     "       make_project settings DIR NAME LINES\n");
        return 2;
    }
    ProjectShape shape;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = Number(argv[i + 1]);
        if (option == "--resources")
            shape.resources = value;
        else if (option == "--tasks")
            shape.tasks = value;
        else if (option == "--settings-lines")
            shape.settingsLines = value;
        else if (option == "--task-lines")
            shape.taskLines = value;
        else if (option == "--resources-per-configuration")
            shape.resourcesPerConfiguration = value;
        else
            Fail("unknown option " + option);
    }
    if ((argc - 3) % 2 != 0) Fail("an option lacks its value");
    if (unforce)
        UnforceProject(argv[2], shape);
    else
        WriteProject(argv[2], shape);
    return 0;
}
