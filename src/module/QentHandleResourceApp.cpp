// The application class. The one object of it, and the module's start-up and shut-down around
// it, are in module_start_win32.cpp and module_start_posix.cpp.
#include "QentHandleResourceApp.h"

CQentHandleResourceApp::CQentHandleResourceApp() : CWinApp(nullptr) {}

CQentHandleResourceApp::~CQentHandleResourceApp() = default;

const qent::framework::MessageMap* CQentHandleResourceApp::GetMessageMap() const {
    static const qent::framework::MessageMap map{CWinApp::GetMessageMap()};
    return &map;
}
