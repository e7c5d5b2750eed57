// The library's one application object. It has no behaviour of its own: the exports never use it.
#ifndef QENT_MODULE_QENT_HANDLE_RESOURCE_APP_H
#define QENT_MODULE_QENT_HANDLE_RESOURCE_APP_H

#include "framework_app.h"

class CQentHandleResourceApp : public CWinApp {
public:
    CQentHandleResourceApp();
    ~CQentHandleResourceApp() override;

protected:
    const qent::framework::MessageMap* GetMessageMap() const override;
};

#endif
