#pragma once

#include <cstdint>
#include <vector>

#include "files/CFileWalk.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CProgressCtrl.h"
#include "platform/text/CString.h"
#include "VolumeView.h"


// The files window: every folder and file of the volume on display, deleted
// ones included, in a list sorted by a click on a heading and narrowed by a
// filter; the owner of the page the main window shows; and the progress of
// the walk that finds them. Modeless, owned by the main window, which opens
// it (Create, then Fill); it follows the pages and volumes the main window
// shows.
class CFileListDlg : public CDialog, private IVolumeListener {
public:
    CFileListDlg(IVolumeView& view, CWnd* owner);
    ~CFileListDlg() override;

    // Walks the volume on display unless its walk is already complete, with
    // the progress shown and the main window's input held meanwhile, then
    // lists the rows. Closing the window stops the walk.
    void Fill();
    // Names the owner of the cluster at `address` and selects its row.
    void ShowOwnerOf(std::int64_t address);
    // Saves the chosen rows into a folder the user names ("保存(&S)..." and
    // Ctrl+S): the selected rows, or with none selected every row the list
    // shows; a folder with everything below it, deleted rows included, and
    // a row below a chosen folder only once.
    void Save();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    void OnOK() override;
    void OnCancel() override;

private:
    enum Column { kPath, kSize, kFirstCluster, kClusterCount, kAttributes, kState, kColumnCount };

    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnItemActivate(NMHDR* header, LRESULT* result);
    // The row chosen is told to the other windows (the map marks its chain).
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnEnChangeFilter();
    // The rows Save takes, none below another of them; `selectedOnly` when
    // they are the selected ones rather than every row shown.
    std::vector<std::uint32_t> RowsToSave(bool& selectedOnly) const;
    // A deleted FAT32 file whose high cluster word was cleared, chosen: the
    // owner line names the first cluster a save would take, of how many.
    void ShowCandidateOf(std::uint32_t row);

    void ShowProgress(const WalkProgress& progress, bool stopped);
    // Rebuilds the rows shown from the filter and the sort, keeping the
    // selected rows selected, and the focus, where they stay.
    void Arrange();
    bool Before(std::uint32_t a, std::uint32_t b) const;
    CString CellText(std::uint32_t row, int column) const;
    // The path of a row as a cell or the owner line shows it, in about
    // `mostBytes` bytes: the name always whole, control characters visible.
    CString PathShown(std::uint32_t row, std::size_t mostBytes) const;
    void SelectRow(std::uint32_t row);

    void OnPageShown(std::int64_t address) override;
    void OnVolumeChanged() override;
    bool IsOpen() const { return GetSafeHwnd() != nullptr && !HasEnded(); }

    IVolumeView& m_owner;
    CFileWalk* m_walk = nullptr;  // the volume files' walk, once listed
    CEdit m_filterEdit;
    CListCtrl m_list;
    CProgressCtrl m_progress;
    CString m_filter;
    CString m_cell;  // the text the list was last pointed at
    // By walk row: its place in path order. Paths themselves are made only
    // for the cells and lines shown, since a deep tree's paths add up to
    // the square of its depth.
    std::vector<std::uint32_t> m_pathRank;
    std::vector<std::uint32_t> m_shown;  // walk rows, in list order
    std::vector<int> m_position;         // list position of each walk row, -1 when filtered out
    int m_sortColumn = kPath;
    bool m_ascending = true;
    bool m_walking = false;
};
