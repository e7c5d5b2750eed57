// The module's start-up and shut-down on Linux: the application object is made when a process
// loads the library and goes when it unloads it; in between it runs the framework's default
// start-up and exit.
#include "QentHandleResourceApp.h"

namespace {

CQentHandleResourceApp theApp;

// Static objects of one file are made in order, so the application object exists here. A
// failed start-up cannot refuse the load on Linux; the framework's default never fails.
struct ModuleStartUp {
    ModuleStartUp() { theApp.InitInstance(); }
    ~ModuleStartUp() { theApp.ExitInstance(); }
} moduleStartUp;

}  // namespace
