#pragma once

#include <cstdint>
#include <memory>

#include "disk/CFatDisk.h"
#include "disk/VolumeFacts.h"
#include "inspect/ClusterOwners.h"
#include "inspect/StructureView.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/text/CString.h"
#include "VolumeView.h"

class CDiskWalkSource;
class CStructureInspector;

// The structure window: a row for each field of the page the main window
// shows (its offset, length, standard name, bytes, value, meaning and what
// is wrong with it), with what the page holds and where the drive and the
// boot record disagree on the sector size above. Choosing a row marks the
// field's bytes in the dump; putting the dump's caret on a byte chooses its
// field's row. Modeless, owned by the main window, which opens it (Create,
// then ShowPage); it follows the pages and volumes the main window shows.
// The decoder runs once for each page shown while the window is open.
class CStructureDlg : public CDialog, private IVolumeListener, private IClusterOwners {
public:
    CStructureDlg(IVolumeView& view, CWnd* owner);
    ~CStructureDlg() override;

    // The rows of the page on display, or none.
    void ShowPage();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    void OnOK() override;
    void OnCancel() override;

private:
    enum Column { kOffset, kLength, kName, kBytes, kValue, kMeaning, kProblem, kColumnCount };

    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnItemActivate(NMHDR* header, LRESULT* result);

    void OnPageShown(std::int64_t address) override;
    void OnVolumeChanged() override;
    void OnDumpCaretMoved(std::int64_t address) override;
    void OnMapfileChanged() override;
    // The files the walk found, once it is complete: the files window's.
    ClusterFile FindOwner(std::uint32_t cluster) override;

    bool IsOpen() const { return GetSafeHwnd() != nullptr && !HasEnded(); }
    // Drops the rows and what the decoder kept of the volume.
    void Forget();
    CString CellText(const StructureRow& row, int column) const;
    // Marks row `item`'s bytes in the dump and names the field below.
    void MarkRow(int item, bool caretToStart);
    // Shows the rows of m_view in place of those of `before`.
    void ShowRows(const StructureView& before);
    void ShowStatus();
    // "mapfile: " and the statuses the mapfile gives the page's bytes, in
    // drive order; empty without a mapfile or a page.
    CString MapfileStatusLine() const;

    IVolumeView& m_owner;
    CListCtrl m_list;
    // What the decoder reads the volume through, made for each volume.
    VolumeFacts m_facts;
    DrivePartitions m_partitions;
    std::unique_ptr<CDiskWalkSource> m_source;
    std::unique_ptr<CStructureInspector> m_inspector;
    StructureView m_view;
    std::int64_t m_address = -1;  // of the page whose rows are shown
    CString m_cell;                // the text the list was last pointed at
    // Set while the row follows the dump's caret: the caret stays put.
    bool m_followingCaret = false;
};
