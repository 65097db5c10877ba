#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mapfile/AffectedFiles.h"
#include "mapfile/CClusterPicture.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CPictureCtrl.h"
#include "platform/dialog/CProgressCtrl.h"
#include "VolumeView.h"

class CDiskWalkSource;
class CFileWalk;

// The map window ("マップ"): the regions before the data area as a band,
// and the clusters as a grid that fits the window, each cell a run of
// clusters in the state that matters most among them, with the legend of
// the states and their counts. Pointing at a cell names its clusters, their
// owner and their state below the picture; a click or Enter shows its first
// cluster in the main window. The page shown, the file chosen in the files
// window and a finding of the check window are marked on it. A ddrescue
// mapfile opened here (or from the command line) lies over the picture and
// lists the places its bad areas hit; a domain mapfile for ddrescue can be
// saved. Modeless, owned by the main window, which opens it (Create, then
// Fill); it follows the volumes, pages and mapfiles the main window shows.
class CMapDlg : public CDialog, private IVolumeListener {
public:
    CMapDlg(IVolumeView& view, CWnd* owner);
    ~CMapDlg() override;

    // Walks the volume on display unless its walk is complete, with the
    // progress shown, then draws the picture.
    void Fill();
    // Marks a finding of the check window: its cluster, or the cluster that
    // holds a byte address (before the data area, the band's region).
    void MarkFinding(std::uint32_t cluster);
    void MarkAddress(std::int64_t address);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnPicturePointed(NMHDR* header, LRESULT* result);
    void OnPictureActivated(NMHDR* header, LRESULT* result);
    void OnPictureResized(NMHDR* header, LRESULT* result);
    void OnBandPointed(NMHDR* header, LRESULT* result);
    void OnBandActivated(NMHDR* header, LRESULT* result);
    void OnAffectedDispInfo(NMHDR* header, LRESULT* result);
    void OnAffectedActivated(NMHDR* header, LRESULT* result);
    // The mapfile window's parts (CMapDlgMapfile.cpp): reading a mapfile,
    // the list of what it hits, and saving a domain mapfile.
    void OnOpenMapfile();
    void OnSaveDomain();

    void OnPageShown(std::int64_t address) override;
    void OnVolumeChanged() override;
    void OnMapfileChanged() override;
    void OnFileChosen(std::uint32_t row) override;
    // A finding chosen in the check window: its cluster, or else the place
    // of its address (a region of the band).
    void OnFindingChosen(std::int64_t address, bool hasCluster, std::uint32_t cluster) override;

    bool IsOpen() const { return GetSafeHwnd() != nullptr && !HasEnded(); }
    // The picture of the walk, the FAT and the mapfile, drawn anew.
    void Build();
    // Cuts the grid and the band to the controls' sizes and shows them.
    void Draw();
    void ShowMarks();
    void ShowAffected();
    CString AffectedCell(const AffectedItem& item, int column) const;
    // Writes `text` as a new file at `path` (a file there is replaced only
    // when the user says so) with the rights of the user who started the
    // program, never on the medium being read; false once it said why not.
    bool WriteChosenFile(const std::string& path, const std::string& text);
    void NameCell(int cell);
    void NameRegion(int cell);
    // The region of band cell `cell`, or -1.
    int RegionOfBandCell(int cell) const;
    void SetStatus(const CString& text);

    IVolumeView& m_owner;
    CPictureCtrl m_band;
    CPictureCtrl m_picture;
    CListCtrl m_affected;
    CComboBox m_stage;
    CProgressCtrl m_progress;
    CFileWalk* m_walk = nullptr;  // the volume files' walk, once complete
    std::unique_ptr<CDiskWalkSource> m_source;
    CClusterPicture m_model;
    PictureGrid m_grid;
    // For each band cell, the index of its region in the model's band.
    std::vector<int> m_bandRegions;
    AffectedList m_affectedList;
    std::int64_t m_pageAddress = -1;
    bool m_hasChosenRow = false;
    std::uint32_t m_chosenRow = 0;
    std::uint32_t m_findingCluster = 0;  // 0: none
    std::int64_t m_findingAddress = -1;  // a finding before the data area
    CString m_cell;  // the text the list was last pointed at
};
