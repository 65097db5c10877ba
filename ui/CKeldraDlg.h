#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/CFatDisk.h"
#include "disk/FatLayout.h"
#include "platform/text/CString.h"
#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/DropFiles.h"
#include "render/RowView.h"
#include "CPageHistory.h"
#include "VolumeView.h"

class CFileListDlg;
class CVolumeFiles;
class CFindDlg;
class CStructureDlg;
class CMapDlg;
class CCheckDlg;

// The program's window: a drive list with the volume summary, and the dump
// of one sector with the commands that move through the disk.
class CKeldraDlg : public CDialog, public IVolumeView {
public:
    explicit CKeldraDlg(CWnd* parent = nullptr);
    ~CKeldraDlg() override;

    BOOL OnInitDialog() override;
    // Image files to list after the drives when the window opens.
    void SetImageFiles(std::vector<std::string> paths) { m_imageFiles = std::move(paths); }
    // A ddrescue mapfile to lay over the drive shown when the window opens.
    void SetMapfileAtStart(std::shared_ptr<const CMapfile> mapfile, std::string name)
    {
        m_startMapfile = std::move(mapfile);
        m_startMapfileName = std::move(name);
    }

    // Shows the sector that holds `address`; false when there is no drive or
    // the sector cannot be read.
    bool ShowPage(std::int64_t address);
    void ShowVolumeSummary(const CString& driveName);
    // Shows the volume at byte `start` of the drive on display, as if the
    // probe had found it there; choosing a drive again brings back the
    // default volume.
    void ShowPartition(std::int64_t start);

    // What the windows of their own ask of the main window.
    CFatDisk& GetDisk() override { return m_disk; }
    const CString& GetCurrentDrive() const override { return m_currentDrive; }
    std::int64_t GetCurrentAddress() const override { return m_currentAddress; }
    CVolumeFiles& GetVolumeFiles() override { return *m_volumeFiles; }
    void ShowCluster(std::uint32_t cluster, bool asDirectory) override;
    void ShowHit(std::int64_t address, std::size_t length) override;
    void ShowBytesAs(std::int64_t address, std::size_t length, RowInterpretation rows) override;
    void TellFindingChosen(std::int64_t address, bool hasCluster, std::uint32_t cluster) override;
    std::span<const std::uint8_t> GetPageBytes() const override { return m_pageBytes; }
    bool IsShowingDirectory() const override { return m_showDirectory != 0; }
    void MarkBytes(std::int64_t address, std::size_t length, bool caretToStart) override;
    void AddVolumeListener(IVolumeListener& listener) override;
    void RemoveVolumeListener(IVolumeListener& listener) override;
    void SetMapfile(std::shared_ptr<const CMapfile> mapfile, std::string name) override;
    void TellFileChosen(std::uint32_t row) override;
    // Drops what is known of the files of the volume, as when another drive
    // or volume is chosen, and tells the listeners; the mapfile goes too
    // when the drive or its medium is not the one it was laid over.
    void ForgetVolume();
    // The open files window, or null.
    CFileListDlg* GetFileListWindow();
    // The find window once it has been opened, else null; it takes F3 and
    // Shift+F3 as the main window does.
    CFindDlg* GetFindWindow() { return m_findDlg.get(); }
    // The open structure window, or null.
    CStructureDlg* GetStructureWindow();
    // The open map window, or null; the check window marks its finding on it.
    CMapDlg* GetMapWindow();
    // The open check window, or null.
    CCheckDlg* GetCheckWindow();


protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;

    CComboBox m_driveCombo;
    CString m_mediaTypeText;
    CString m_fatTypeText;
    CComboBox m_addressCombo;
    CEdit m_dumpEdit;
    CButton m_bpbButton;
    CButton m_fat1Button;
    CButton m_fat2Button;
    CButton m_rootButton;
    CButton m_dataButton;
    CString m_diskSizeText;
    CString m_fatSizeText;
    CString m_rootSizeText;
    CString m_dataSizeText;
    CString m_clusterSizeText;
    int m_showDirectory = 0;
    int m_showFat = 0;
    int m_clusterNumber = 2;
    CString m_locationText;
    CString m_tailSlackText;
    CFatDisk m_disk;
    CString m_currentDrive;
    std::int64_t m_currentAddress = -1;
    HICON m_icon = nullptr;
    // The drive behind each entry of the drive list, in list order: for a
    // drive its name, which is also the entry's text; for an image file the
    // device layer's name for it, while the entry shows the file's name.
    std::vector<CString> m_entryDrives;
    std::vector<std::string> m_imageFiles;
    std::unique_ptr<CVolumeFiles> m_volumeFiles;
    std::vector<IVolumeListener*> m_volumeListeners;
    // The drive and medium the mapfile was laid over.
    CString m_mapfileDrive;
    std::uint64_t m_mapfileMedium = 0;
    std::shared_ptr<const CMapfile> m_startMapfile;
    std::string m_startMapfileName;
    // The pages shown, for Alt+Left and Alt+Right.
    CPageHistory m_history;
    bool m_paging = false;     // the page being shown is one of PageUp or PageDown
    bool m_revisiting = false; // the page being shown is a step of the history
    std::unique_ptr<CFileListDlg> m_fileList;
    std::unique_ptr<CFindDlg> m_findDlg;
    std::unique_ptr<CStructureDlg> m_structureDlg;
    std::unique_ptr<CMapDlg> m_mapDlg;
    std::unique_ptr<CCheckDlg> m_checkDlg;
    // The page on display as read, at m_pageAddress, for the windows of
    // their own; empty when none is.
    std::vector<std::uint8_t> m_pageBytes;
    std::int64_t m_pageAddress = -1;

private:
    void OnSysCommand(UINT id, LPARAM param);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    BOOL OnHelpInfo(HELPINFO* info);
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnBnClickedBpb();
    void OnBnClickedFat1();
    void OnBnClickedFat2();
    void OnBnClickedRoot();
    void OnBnClickedData();
    void OnBnClickedShowDirectory();
    void OnBnClickedShowFat();
    void GoToCluster();
    void OnCbnSelendokDrive();
    void OnPageUp();
    void OnPageDown();
    void OnDropFiles(HDROP drop);
    // The windows of their own and the keys that step along (each in a file
    // of its own: CKeldraDlgPartitions.cpp, CKeldraDlgFind.cpp,
    // CKeldraDlgFileList.cpp, CKeldraDlgStructure.cpp, CKeldraDlgCheck.cpp,
    // CKeldraDlgSave.cpp, CKeldraDlgMap.cpp).
    void OnPartitions();
    void OnFind();
    void OnFindNext();
    void OnFindPrevious();
    void OnFileList();
    void OnStructure();
    void OnCheck();
    void OnSave();
    void OnMap();
    void OnEnSelchangeDump(NMHDR* header, LRESULT* result);
    void OnNextCluster();
    void OnPreviousCluster();
    void StepChain(bool backwards);
    // The history of pages (CKeldraDlgHistory.cpp).
    void OnHistoryBack();
    void OnHistoryForward();
    void StepThroughHistory(bool forward);
    PageStep CurrentStep() const;
    bool RevisitStep(const PageStep& step);

    CString DriveOfEntry(int index) const;
    int EntryOf(const CString& driveName) const;
    // Lists the files that are not listed yet and answer a probe, and reports
    // the files the device layer refused. Gives the drive of the last file
    // that is listed, or an empty name when there is none.
    CString AddImageFiles(const std::vector<std::string>& paths);
    void ReportRefusedFile(const std::string& path, const std::string& reason);

    // The summary of the volume m_disk is bound to: region buttons, sizes
    // and FAT type; what the volume lacks keeps what it showed before.
    void FillVolumeSummary();
    void ShowRegion(std::int64_t address, int showDirectory, int showFat);
    void ApplyCheckBox(int& ticked, int& other);
    void StepPage(bool backwards);
    std::int64_t ReadAddressField();
    // What Enter does with the address box: the drive chosen in the list,
    // then the page of the typed address; false when no page is shown.
    bool GoToTypedAddress();
    // Selects `length` bytes from `address` in the page on display, up to its end.
    void SelectPageBytes(std::int64_t address, std::size_t length);

    void DescribeLocation(std::int64_t address);
    // The FAT column of a row, from the drive on display.
    CString FormatFatEntries(std::int64_t rowAddress, RowView row, bool notLastRow) const;
};
