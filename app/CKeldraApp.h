#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/CWinApp.h"

// The application object: runs the main dialog modally, and turns PageUp and
// PageDown pressed anywhere in it into the dialog's page commands.
class CDeviceCallBudget;
class CMapfile;

class CKeldraApp : public CWinApp {
public:
    // The main window shows within this, whatever its drives do.
    static constexpr std::chrono::milliseconds kStartupBudget{5000};
    // After the budget is spent, each call still gets this long: a drive
    // that answers at all answers well within it.
    static constexpr std::chrono::milliseconds kStartupGrace{50};

    CKeldraApp();
    ~CKeldraApp() override;

    BOOL InitInstance() override;
    BOOL ProcessMessageFilter(int code, MSG* msg) override;
    // The image files given on the command line, for the main dialog.
    void SetImageFiles(std::vector<std::string> paths) { m_imageFiles = std::move(paths); }
    // Reads the ddrescue mapfile of --mapfile, for the main dialog to lay
    // over the drive it shows first. False, having said on standard error
    // which line is wrong and how, for a file that is not a mapfile: the
    // program then ends with status 2 before it opens a window, rather than
    // show the card without the bad areas the user asked to see.
    bool LoadMapfile(const std::string& path);
    // Device calls of the start-up that have not answered within the budget
    // are given up, so that the window shows whatever its drives do.
    void BeginTopLevelInit() override;
    void EndTopLevelInit() override;
    // Another budget and grace than kStartupBudget and kStartupGrace, for
    // tests.
    void SetStartupBudget(std::chrono::milliseconds budget, std::chrono::milliseconds grace = kStartupGrace)
    {
        m_startupBudget = budget;
        m_startupGrace = grace;
    }

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    HACCEL m_accelTable = nullptr;
    std::vector<std::string> m_imageFiles;
    std::shared_ptr<const CMapfile> m_mapfile;
    std::string m_mapfileName;
    std::chrono::milliseconds m_startupBudget = kStartupBudget;
    std::chrono::milliseconds m_startupGrace = kStartupGrace;
    std::unique_ptr<CDeviceCallBudget> m_startup;
};
