/*
 * Logs what reaches a dialog at two levels: WindowProc notes raw messages before handing them to
 * the base class, and the message map's handlers then add short texts to m_handled or
 * m_selectionsMoved. A page key takes a longer path, in which CTestApp turns it into a command for
 * the main window before the focused control sees it. The logs are separate, so order can be
 * compared within one but not between them.
 */
#pragma once

// The test dialog as the framework's tests on every back end drive it: each
// control bound to a member, and each command, notification and message it
// hears noted in order.
#include <string>
#include <vector>

#include "TestDialogResources.h"
#include "platform/dialog/Accelerators.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CWinApp.h"

class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(kTestDialog) {}

    CComboBox m_driveList;
    CComboBox m_addressBox;
    CEdit m_dump;
    CString m_firstText = "first";
    int m_checkBefore = 0;
    int m_number = 2;
    int m_checkAfter = 0;
    CString m_lastText = "last";

    std::vector<std::string> m_handled;
    // Each EN_SELCHANGE of the dump: "first-last" of the selection.
    std::vector<std::string> m_selectionsMoved;
    std::vector<UINT> m_messages;
    std::vector<WPARAM> m_sysCommands;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kDriveList, m_driveList);
        DDX_Control(pDX, kAddressBox, m_addressBox);
        DDX_Control(pDX, kDump, m_dump);
        DDX_Text(pDX, kFirstText, m_firstText);
        DDX_Check(pDX, kCheckBefore, m_checkBefore);
        // The exchange runs from top to bottom with the number between the two check boxes. If it
        // stopped at a number that cannot be read, m_checkBefore would already be exchanged, but
        // m_checkAfter and m_lastText would not.
        DDX_Text(pDX, kNumberBox, m_number);
        DDX_Check(pDX, kCheckAfter, m_checkAfter);
        DDX_Text(pDX, kLastText, m_lastText);
    }

    const CMessageMap* GetMessageMap() const override
    {
        using Map = CMessageMapOf<CTestDialog>;
        static const Map::Entry entries[] = {
            Map::OnCommand(IDOK, &CTestDialog::OnOk),
            Map::OnCommand(kOtherButton, &CTestDialog::OnOther),
            Map::OnCommand(kCheckBefore, &CTestDialog::OnCheck),
            Map::OnNotify(CBN_SELENDOK, kDriveList, &CTestDialog::OnDriveChosen),
            Map::OnCommand(kPageUpCommand, &CTestDialog::OnPageUp),
            Map::OnCommand(kPageDownCommand, &CTestDialog::OnPageDown),
            Map::OnEnChange(kNumberBox, &CTestDialog::OnNumberChanged),
            Map::OnNotifyMessage(EN_SELCHANGE, kDump, &CTestDialog::OnDumpSelectionMoved),
        };
        static const Map map(CDialog::GetMessageMap(), entries);
        return &map;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base call, so messages sent while this one is being handled come after
        // it in the log.
        m_messages.push_back(message);
        if (message == WM_SYSCOMMAND)
            m_sysCommands.push_back(wParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    // Only notes the press and calls no base handler, so OK does not close the dialog from here.
    void OnOk() { m_handled.push_back("ok"); }
    void OnOther() { m_handled.push_back("other"); }
    void OnDriveChosen() { m_handled.push_back("drive"); }
    void OnPageUp() { m_handled.push_back("pageup"); }
    void OnPageDown() { m_handled.push_back("pagedown"); }
    void OnCheck() { m_handled.push_back("check"); }
    void OnDumpSelectionMoved(NMHDR* header, LRESULT* /*result*/)
    {
        const auto* change = reinterpret_cast<const SELCHANGE*>(header);
        // A selection from 3 to 7 is noted as "3-7", and a bare caret at 5 as "5-5".
        m_selectionsMoved.push_back(std::to_string(change->chrg.cpMin) + "-" + std::to_string(change->chrg.cpMax));
    }
    void OnNumberChanged()
    {
        CString text;
        // Reads the control rather than m_number, which changes only when data is exchanged.
        // Typing 1 and then 2 into an empty box notes "changed:1" and "changed:12".
        GetDlgItem(kNumberBox)->GetWindowText(text);
        m_handled.push_back("changed:" + std::string(text.GetString()));
    }
};

// Translates the page keys for the main window, as the program's own
// application object does.
class CTestApp : public CWinApp {
public:
    HACCEL m_accelerators = nullptr;

    BOOL ProcessMessageFilter(int code, MSG* msg) override
    {
        // The window is tested for null before it is used below, and without a loaded table the
        // message goes straight to the base filter. Keys pressed in windows other than the main
        // one and its children are also left alone.
        if (m_pMainWnd != nullptr && msg->message == WM_KEYDOWN && m_accelerators != nullptr) {
            CWnd* target = CWnd::FromHandle(msg->hwnd);
            if ((msg->hwnd == m_pMainWnd->GetSafeHwnd() || m_pMainWnd->IsChild(target)) &&
                TranslateAccelerator(m_pMainWnd->GetSafeHwnd(), m_accelerators, msg) != 0)
                return TRUE;
        }
        return CWinApp::ProcessMessageFilter(code, msg);
    }
};
