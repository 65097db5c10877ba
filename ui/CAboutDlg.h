#pragma once

#include "platform/dialog/CDialog.h"

// The About box: the program's icon, name and version and its notice line,
// from dialog template 100. It takes nothing of its own: OK, Esc and the
// close box end it as they end any dialog.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    const CMessageMap* GetMessageMap() const override;
};
