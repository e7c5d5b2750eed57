// The application class of the library's framework, as far as a library module needs it: the
// class tree, the message-map chain and the default start-up and exit. It does nothing else.
#ifndef QENT_MODULE_FRAMEWORK_APP_H
#define QENT_MODULE_FRAMEWORK_APP_H

namespace qent::framework {

// A message map with no entries of its own; a command it does not handle goes to its base.
struct MessageMap {
    const MessageMap* base;
};

}  // namespace qent::framework

class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
protected:
    virtual const qent::framework::MessageMap* GetMessageMap() const {
        static const qent::framework::MessageMap map{nullptr};
        return &map;
    }
};

class CWinThread : public CCmdTarget {};

class CWinApp : public CWinThread {
public:
    // The framework names windows and registry keys after the application; a library module
    // passes no name, and this one has neither.
    explicit CWinApp(const char* /*appName*/ = nullptr) {}

    // The framework's defaults: the start-up succeeds, the exit code is 0.
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }

protected:
    const qent::framework::MessageMap* GetMessageMap() const override {
        static const qent::framework::MessageMap map{CCmdTarget::GetMessageMap()};
        return &map;
    }
};

#endif
