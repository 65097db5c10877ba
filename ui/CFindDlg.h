#pragma once

#include <cstdint>

#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CProgressCtrl.h"
#include "search/CSearcher.h"
#include "VolumeView.h"


// The find window: a pattern, how to read it and where to look, searched
// forward or backward from where the main window stands. A hit is shown by
// the main window as if its address had been typed there. The window is
// modeless and owned by the main window, which keeps it, hidden when closed,
// so that it comes back with its last pattern.
class CFindDlg : public CDialog {
public:
    CFindDlg(IVolumeView& view, CWnd* owner);
    ~CFindDlg() override;

    BOOL OnInitDialog() override;
    // Shows the window (again) with the focus on the pattern.
    void Bring();
    // One search in `direction` with the pattern in the window; F3 and
    // Shift+F3 come here from either window. Nothing happens while a search
    // runs.
    void Search(SearchDirection direction);
    bool IsSearching() const { return m_running; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    // Enter and the default button search forward.
    void OnOK() override;
    // 中止, Esc and the close box stop a running search; when none runs they
    // close the window.
    void OnCancel() override;

private:
    void OnFindPrevious();
    // The bytes to search: the whole drive, or the volume from its start to
    // the end of its data region (to the drive's end when it has no layout).
    bool SearchRange(std::int64_t& begin, std::int64_t& end);
    std::int64_t StartAddress(SearchDirection direction, std::int64_t begin, std::int64_t end, std::uint32_t sectorSize) const;
    void Run(CSearcher& searcher, SearchDirection direction, std::size_t length);
    void ShowProgress(const CSearcher& searcher, double seconds);
    void ShowBadSectors(const CSearcher& searcher);
    void SetMessage(const char* utf8);
    void SetMessageText(const CString& text);

    IVolumeView& m_main;
    CEdit m_pattern;
    CComboBox m_encoding;
    CComboBox m_range;
    CProgressCtrl m_progress;
    CListCtrl m_badList;
    bool m_running = false;
    bool m_stopRequested = false;
    // The hit shown last and the page and drive that showed it: the next
    // search goes on from the hit while the main window still shows that page.
    std::int64_t m_lastHit = -1;
    std::int64_t m_lastHitPage = -1;
    CString m_lastHitDrive;
};
