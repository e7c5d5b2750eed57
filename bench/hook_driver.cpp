// Calls the hook once, as the host does, and counts the messages it sends: a hook run without
// the command line around it, for profiling (callgrind, perf) and for a second look at the
// timings of `qent run`.
//
//   qent_bench_hook --ini F --nodes F --project DIR
//
// Prints "progress N errors M". Runs after the first on the same project find the settings
// already forced; every run still rewrites every selected settings file.
#include <cstdio>
#include <string>
#include <string_view>

#include "QentHandleResource.h"

namespace {

int progressMessages = 0;
int errorMessages = 0;

void QENT_CDECL OnProgress(const QentWideChar*, int32_t, int32_t, int32_t*) {
    ++progressMessages;
}
void QENT_CDECL OnError(const QentWideChar*, const QentWideChar*, const QentWideChar*, int32_t, int32_t) {
    ++errorMessages;
}

// The paths of the benchmarks are ASCII, so each byte is one UTF-16 unit.
std::basic_string<QentWideChar> Widened(const std::string& text) {
    std::basic_string<QentWideChar> wide;
    for (const char c : text) wide.push_back(static_cast<QentWideChar>(static_cast<unsigned char>(c)));
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    std::string ini, nodes, project;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--ini")
            ini = argv[i + 1];
        else if (option == "--nodes")
            nodes = argv[i + 1];
        else if (option == "--project")
            project = argv[i + 1];
    }
    if (ini.empty() || nodes.empty() || project.empty()) {
        std::fprintf(stderr, "usage: qent_bench_hook --ini F --nodes F --project DIR\n");
        return 2;
    }
    const std::basic_string<QentWideChar> argument =
        Widened("INIFILE=\"" + ini + "\" NODES=\"" + nodes + "\" PROJECT=\"" + project + "\"");
    QentHandleResource(argument.c_str(), 0x0409, OnProgress, OnError);
    std::printf("progress %d errors %d\n", progressMessages, errorMessages);
    return 0;
}
