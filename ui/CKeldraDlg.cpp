#include "CKeldraDlg.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "CCheckDlg.h"
#include "CFileListDlg.h"
#include "CFindDlg.h"
#include "CMapDlg.h"
#include "CStructureDlg.h"
#include "CVolumeFiles.h"
#include "Formatting.h"
#include "ResourceIds.h"
#include "disk/CRawDisk.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CFont.h"
#include "platform/dialog/CMenu.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// Drive numbers 0 to 9 are tried at start-up; a drive with a higher number is not listed.
constexpr int kDriveCount = 10;
// The list that drops down from the drive list is this much taller than the
// template makes it.
constexpr int kDriveListExtraHeight = 200;
// Systems before this major version report card sizes wrongly.
constexpr unsigned kFirstVersionWithRightSizes = 5;

// The dump's font: made at the first start-up from the dialog's font with a
// fixed-pitch face, and kept until the program ends.
std::unique_ptr<CFont> s_dumpFont;

}  // namespace

CKeldraDlg::CKeldraDlg(CWnd* parent)
    : CDialog(IDD_KELDRA_DIALOG, parent), m_volumeFiles(std::make_unique<CVolumeFiles>(m_disk))
{
    CWinApp* app = AfxGetApp();
    m_icon = app != nullptr ? app->LoadIcon(IDR_MAINFRAME) : nullptr;
}

CKeldraDlg::~CKeldraDlg()
{
    // The windows of their own read through the volume files and listen to
    // this window: they go first.
    m_mapDlg.reset();
    m_structureDlg.reset();
    m_fileList.reset();
    m_findDlg.reset();
}

void CKeldraDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DRIVE, m_driveCombo);
    DDX_Control(pDX, IDC_ADDRESS, m_addressCombo);
    DDX_Control(pDX, IDC_DUMP, m_dumpEdit);
    DDX_Control(pDX, IDC_BPB, m_bpbButton);
    DDX_Control(pDX, IDC_FAT1, m_fat1Button);
    DDX_Control(pDX, IDC_FAT2, m_fat2Button);
    DDX_Control(pDX, IDC_ROOT, m_rootButton);
    DDX_Control(pDX, IDC_DATA, m_dataButton);
    DDX_Text(pDX, IDC_DISK_SIZE, m_diskSizeText);
    DDX_Text(pDX, IDC_FAT_SIZE, m_fatSizeText);
    DDX_Text(pDX, IDC_ROOT_SIZE, m_rootSizeText);
    DDX_Text(pDX, IDC_DATA_SIZE, m_dataSizeText);
    DDX_Text(pDX, IDC_CLUSTER_SIZE, m_clusterSizeText);
    // The check boxes and the cluster number travel through the same exchange as the texts, so
    // UpdateData(FALSE) also overwrites whatever was typed or ticked but not yet read back.
    DDX_Check(pDX, IDC_SHOW_DIRECTORY, m_showDirectory);
    DDX_Text(pDX, IDC_CLUSTER, m_clusterNumber);
    DDX_Text(pDX, IDC_LOCATION, m_locationText);
    DDX_Check(pDX, IDC_SHOW_FAT, m_showFat);
    DDX_Text(pDX, IDC_MEDIA_TYPE, m_mediaTypeText);
    DDX_Text(pDX, IDC_FAT_TYPE, m_fatTypeText);
    DDX_Text(pDX, IDC_TAIL_SLACK, m_tailSlackText);
}

const CMessageMap* CKeldraDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CKeldraDlg>;
    static const Map::Entry entries[] = {
        Map::OnSysCommand(&CKeldraDlg::OnSysCommand),
        Map::OnPaint(&CKeldraDlg::OnPaint),
        Map::OnQueryDragIcon(&CKeldraDlg::OnQueryDragIcon),
        Map::OnCommand(IDOK, &CKeldraDlg::OnBnClickedOk),
        Map::OnCommand(IDCANCEL, &CKeldraDlg::OnBnClickedCancel),
        Map::OnCommand(IDC_BPB, &CKeldraDlg::OnBnClickedBpb),
        Map::OnCommand(IDC_FAT1, &CKeldraDlg::OnBnClickedFat1),
        Map::OnCommand(IDC_FAT2, &CKeldraDlg::OnBnClickedFat2),
        Map::OnCommand(IDC_ROOT, &CKeldraDlg::OnBnClickedRoot),
        Map::OnCommand(IDC_DATA, &CKeldraDlg::OnBnClickedData),
        Map::OnCommand(IDC_SHOW_DIRECTORY, &CKeldraDlg::OnBnClickedShowDirectory),
        Map::OnCommand(IDC_GO_TO_CLUSTER, &CKeldraDlg::GoToCluster),
        Map::OnCommand(IDC_SHOW_FAT, &CKeldraDlg::OnBnClickedShowFat),
        Map::OnNotify(CBN_SELENDOK, IDC_DRIVE, &CKeldraDlg::OnCbnSelendokDrive),
        Map::OnHelpInfo(&CKeldraDlg::OnHelpInfo),
        Map::OnCommand(ID_PAGE_UP, &CKeldraDlg::OnPageUp),
        Map::OnCommand(ID_PAGE_DOWN, &CKeldraDlg::OnPageDown),
        Map::OnCommand(ID_PARTITIONS, &CKeldraDlg::OnPartitions),
        Map::OnCommand(ID_FIND, &CKeldraDlg::OnFind),
        Map::OnCommand(ID_FIND_NEXT, &CKeldraDlg::OnFindNext),
        Map::OnCommand(ID_FIND_PREVIOUS, &CKeldraDlg::OnFindPrevious),
        Map::OnCommand(ID_FILE_LIST, &CKeldraDlg::OnFileList),
        Map::OnCommand(ID_NEXT_CLUSTER, &CKeldraDlg::OnNextCluster),
        Map::OnCommand(ID_PREVIOUS_CLUSTER, &CKeldraDlg::OnPreviousCluster),
        Map::OnCommand(ID_HISTORY_BACK, &CKeldraDlg::OnHistoryBack),
        Map::OnCommand(ID_HISTORY_FORWARD, &CKeldraDlg::OnHistoryForward),
        Map::OnCommand(ID_STRUCTURE, &CKeldraDlg::OnStructure),
        Map::OnCommand(ID_CHECK, &CKeldraDlg::OnCheck),
        Map::OnCommand(ID_SAVE, &CKeldraDlg::OnSave),
        Map::OnCommand(ID_MAP, &CKeldraDlg::OnMap),
        Map::OnNotifyMessage(EN_SELCHANGE, IDC_DUMP, &CKeldraDlg::OnEnSelchangeDump),
        Map::OnDropFiles(&CKeldraDlg::OnDropFiles),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CKeldraDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
        CString aboutText;
        AfxLoadString(IDS_ABOUTBOX, aboutText);
        if (!aboutText.IsEmpty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            // The windows of their own come before the About item.
            for (const auto& [id, text] : {std::pair{IDM_PARTITIONS, IDS_PARTITIONS}, std::pair{IDM_FIND, IDS_FIND},
                                           std::pair{IDM_FILE_LIST, IDS_FILE_LIST},
                                           std::pair{IDM_STRUCTURE, IDS_STRUCTURE}, std::pair{IDM_CHECK, IDS_CHECK},
                                           std::pair{IDM_SAVE, IDS_SAVE}, std::pair{IDM_MAP, IDS_MAP}}) {
                CString itemText;
                AfxLoadString(text, itemText);
                systemMenu->AppendMenu(MF_STRING, id, itemText);
            }
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }

    SetIcon(m_icon, TRUE);
    SetIcon(m_icon, FALSE);

    if (!s_dumpFont)
        s_dumpFont = std::make_unique<CFont>();
    LOGFONT description{};
    if (CFont* current = m_dumpEdit.GetFont(); current != nullptr && current->GetLogFont(&description) != 0) {
        const CString face = ResourceText("ＭＳ ゴシック");
        std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face.GetString());
        s_dumpFont->CreateFontIndirect(&description);
        m_dumpEdit.SetFont(s_dumpFont.get(), TRUE);
    }

    if (CRawDisk::GetSystemVersionMajor() < kFirstVersionWithRightSizes) {
        AfxMessageBox(ResourceText("この windows のバージョンではカードのサイズが正しく認識できません。\n"
                                   "表示されるディスクサイズは正しくありませので、あらかじめご了承ください。"),
                      MB_OK);
    }

    CString remembered;
    for (int n = 0; n < kDriveCount; ++n) {
        const CString name = CString::Format("PHYSICALDRIVE%d", n);
        if (!m_disk.Probe(name))
            continue;
        m_driveCombo.AddString(name);
        m_entryDrives.push_back(name);
        remembered = name;
        m_mediaTypeText = m_disk.GetMediaTypeText();
    }
    // Image files come after the drives, and the last of them is shown.
    if (const CString file = AddImageFiles(m_imageFiles); !file.IsEmpty()) {
        remembered = file;
        CFatDisk probe;
        if (probe.Probe(file))
            m_mediaTypeText = probe.GetMediaTypeText();
    }
    DragAcceptFiles(m_hWnd, TRUE);

    RECT listRect;
    m_driveCombo.GetWindowRect(&listRect);
    ScreenToClient(&listRect);
    listRect.bottom += kDriveListExtraHeight;
    m_driveCombo.MoveWindow(&listRect, TRUE);

    if (const int entry = EntryOf(remembered); entry >= 0)
        m_driveCombo.SetCurSel(entry);
    ShowVolumeSummary(remembered);
    m_currentDrive = remembered;
    m_currentAddress = -1;
    if (m_startMapfile)
        SetMapfile(std::move(m_startMapfile), std::move(m_startMapfileName));
    UpdateData(FALSE);
    return TRUE;
}

void CKeldraDlg::OnCbnSelendokDrive()
{
    const CString name = DriveOfEntry(m_driveCombo.GetCurSel());
    if (!m_disk.Probe(name))
        return;
    m_mediaTypeText = m_disk.GetMediaTypeText();
    ShowVolumeSummary(name);
    m_currentDrive = name;
    ForgetVolume();
    m_dumpEdit.SetWindowText("");
    UpdateData(FALSE);
}

void CKeldraDlg::ShowVolumeSummary(const CString& driveName)
{
    m_bpbButton.SetWindowText("- - - -");
    if (m_disk.Probe(driveName))
        FillVolumeSummary();
    UpdateData(FALSE);
}

void CKeldraDlg::FillVolumeSummary()
{
    m_fatTypeText.Empty();
    VolumeStart start;
    if (m_disk.GetVolumeStart(start))
        m_bpbButton.SetWindowText(FormatAddress(start.offset));
    FatLayout layout;
    if (m_disk.GetLayout(layout)) {
        m_fat1Button.SetWindowText(FormatAddress(layout.fat1Start));
        m_fat2Button.SetWindowText(FormatAddress(layout.fat2Start));
        m_fatSizeText = FormatGrouped(layout.fatSize);
        m_rootButton.SetWindowText(FormatAddress(layout.rootStart));
        m_rootSizeText = FormatGrouped(layout.rootSize);
        m_dataButton.SetWindowText(FormatAddress(layout.dataStart));
        m_dataSizeText = FormatGrouped(layout.dataSize);
        m_clusterSizeText = FormatGrouped(layout.clusterSize);
        m_tailSlackText = FormatGrouped(layout.tailSlack);
        m_fatTypeText = FatTypeName(layout.fatType);
    }
    DriveInfo info;
    if (m_disk.GetDriveInfo(info))
        m_diskSizeText = FormatGrouped(info.diskSize);
}
