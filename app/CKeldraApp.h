#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/CWinApp.h"

// The application object: runs the main dialog modally, and turns PageUp and
// PageDown pressed anywhere in it into the dialog's page commands.
class CDeviceCallBudget;

class CKeldraApp : public CWinApp {
public:
    // The main window shows within this, whatever its drives do.
    static constexpr std::chrono::milliseconds kStartupBudget{5000};

    CKeldraApp();
    ~CKeldraApp() override;

    BOOL InitInstance() override;
    BOOL ProcessMessageFilter(int code, MSG* msg) override;
    // The image files given on the command line, for the main dialog.
    void SetImageFiles(std::vector<std::string> paths) { m_imageFiles = std::move(paths); }
    // Device calls of the start-up that have not answered within the budget
    // are given up, so that the window shows whatever its drives do.
    void BeginTopLevelInit() override;
    void EndTopLevelInit() override;
    // Another budget than kStartupBudget, for tests.
    void SetStartupBudget(std::chrono::milliseconds budget) { m_startupBudget = budget; }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    HACCEL m_accelTable = nullptr;
    std::vector<std::string> m_imageFiles;
    std::chrono::milliseconds m_startupBudget = kStartupBudget;
    std::unique_ptr<CDeviceCallBudget> m_startup;
};
