// A program of a user of a package: it includes the public headers, links both libraries (through
// the import libraries on Windows, the CMake package on Linux) and calls every export of the hook
// library and one of the engineering library, printing what came back.
#include <cstdio>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"

namespace {

int errorMessages = 0;

void QENT_CDECL OnProgress(const QentWideChar*, int32_t, int32_t, int32_t*) {}

void QENT_CDECL OnError(const QentWideChar*, const QentWideChar*, const QentWideChar*, int32_t, int32_t) {
    ++errorMessages;
}

}  // namespace

int main() {
    CString project;
    const int32_t found = QentGetProjectPath("Plant", "D:\\Line1\\C\\Plant\\R\\Press", project);
    std::printf("project-path %d %s\n", static_cast<int>(found), project.GetString());
    const CString nodes = QentGetParamFromBrenvikHookArg("INIFILE=\"a.ini\" NODES=\"n.txt\"", "NODES");
    std::printf("hook-argument %s\n", nodes.GetString());
    std::printf("set-defaults %d\n", static_cast<int>(QentSetResourceDefault(nullptr, nullptr)));
    std::printf("online-mode 0x%x\n", static_cast<unsigned>(QentChkBvkOnlineMode("")));
    // No INI file: the run says so through the error callback.
    const QentWideChar noArguments[] = {0};
    QentHandleResource(noArguments, 0x0409, OnProgress, OnError);
    std::printf("hook error messages %d\n", errorMessages);
    return 0;
}
