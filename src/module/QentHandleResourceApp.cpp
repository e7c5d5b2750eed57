// The application object and the module's start-up and shut-down: the object is made when a
// process loads the library and goes when it unloads it; in between it runs the framework's
// default start-up and exit.
#include "module/QentHandleResourceApp.h"

CQentHandleResourceApp::CQentHandleResourceApp() : CWinApp(nullptr) {}

CQentHandleResourceApp::~CQentHandleResourceApp() = default;

const qent::framework::MessageMap* CQentHandleResourceApp::GetMessageMap() const {
    static const qent::framework::MessageMap map{CWinApp::GetMessageMap()};
    return &map;
}

namespace {

CQentHandleResourceApp theApp;

}  // namespace

#ifdef _WIN32

// The C runtime makes the static objects before it calls this and destroys them after the
// detach; a start-up that fails makes the load fail.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long reason, void* /*reserved*/) {
    constexpr unsigned long kProcessDetach = 0;
    constexpr unsigned long kProcessAttach = 1;
    if (reason == kProcessAttach) return theApp.InitInstance() ? 1 : 0;
    if (reason == kProcessDetach) theApp.ExitInstance();
    return 1;
}

#else

// Static objects of one file are made in order, so the application object exists here. A
// failed start-up cannot refuse the load on Linux; the framework's default never fails.
struct ModuleStartUp {
    ModuleStartUp() { theApp.InitInstance(); }
    ~ModuleStartUp() { theApp.ExitInstance(); }
} moduleStartUp;

#endif
