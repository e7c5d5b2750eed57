// The module's start-up and shut-down on Windows: the application object is made when a process
// loads the library and goes when it unloads it; in between it runs the framework's default
// start-up and exit.
#include "QentHandleResourceApp.h"

namespace {

CQentHandleResourceApp theApp;

}  // namespace

// The C runtime makes the static objects before it calls this and destroys them after the
// detach; a start-up that fails makes the load fail.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long reason, void* /*reserved*/) {
    constexpr unsigned long kProcessDetach = 0;
    constexpr unsigned long kProcessAttach = 1;
    if (reason == kProcessAttach) return theApp.InitInstance() ? 1 : 0;
    if (reason == kProcessDetach) theApp.ExitInstance();
    return 1;
}
