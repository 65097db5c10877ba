#pragma once

#include "platform/dialog/CWinApp.h"

// The application object: runs the main dialog modally, and turns PageUp and
// PageDown pressed anywhere in it into the dialog's page commands.
class CKeldraApp : public CWinApp {
public:
    CKeldraApp();

    BOOL InitInstance() override;
    BOOL ProcessMessageFilter(int code, MSG* msg) override;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    HACCEL m_accelTable = nullptr;
};
