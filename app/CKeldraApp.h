#pragma once

#include <string>
#include <vector>

#include "platform/dialog/CWinApp.h"

// The application object: runs the main dialog modally, and turns PageUp and
// PageDown pressed anywhere in it into the dialog's page commands.
class CKeldraApp : public CWinApp {
public:
    CKeldraApp();

    BOOL InitInstance() override;
    BOOL ProcessMessageFilter(int code, MSG* msg) override;
    // The image files given on the command line, for the main dialog.
    void SetImageFiles(std::vector<std::string> paths) { m_imageFiles = std::move(paths); }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    HACCEL m_accelTable = nullptr;
    std::vector<std::string> m_imageFiles;
};
