#include "CFileListDlg.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "CVolumeFiles.h"
#include "FileRowText.h"
#include "Formatting.h"
#include "ListColumns.h"
#include "ResourceIds.h"
#include "files/PathRows.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WindowSystem.h"
#include "render/LocationLabel.h"

namespace {

constexpr ListColumn kColumns[] = {
    // Wide enough for the largest size an entry states (20 digits and 6
    // commas) and the largest cluster number, so that no number is cut.
    {"パス", LVCFMT_LEFT, 250},  {"サイズ", LVCFMT_RIGHT, 180}, {"先頭クラスタ", LVCFMT_RIGHT, 90},
    {"クラスタ数", LVCFMT_RIGHT, 90}, {"属性", LVCFMT_LEFT, 60},  {"状態", LVCFMT_LEFT, 90},
};

// A cell's path: far more than any window shows, little enough to make at
// every paint.
constexpr std::size_t kCellPathBytes = 1024;
// The owner line is one line: 346 dialog units, some 86 characters of the
// font's average width on the desktop, 78 cells in a terminal of 80 columns;
// a byte of code page 932 takes about one of either. The path gets what the
// words around it leave of 76 bytes, so that its end, the name, shows
// instead of running past the line's edge.
constexpr int kOwnerLineBytes = 76;

void SetControlText(CWnd& dialog, int id, const char* text)
{
    if (CWnd* control = dialog.GetDlgItem(id))
        control->SetWindowText(text);
}

}  // namespace

CFileListDlg::CFileListDlg(IVolumeView& view, CWnd* owner) : CDialog(IDD_FILE_LIST, owner), m_owner(view)
{
    m_owner.AddVolumeListener(*this);
}

CFileListDlg::~CFileListDlg()
{
    m_owner.RemoveVolumeListener(*this);
}

void CFileListDlg::OnPageShown(std::int64_t address)
{
    if (IsOpen())
        ShowOwnerOf(address);
}

void CFileListDlg::OnVolumeChanged()
{
    // The new volume's files, walked afresh.
    if (IsOpen())
        Fill();
}

void CFileListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE_FILTER, m_filterEdit);
    DDX_Control(pDX, IDC_FILE_ROWS, m_list);
    DDX_Control(pDX, IDC_FILE_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_FILE_FILTER, m_filter);
}

const CMessageMap* CFileListDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CFileListDlg>;
    static const Map::Entry entries[] = {
        Map::OnNotifyMessage(LVN_GETDISPINFO, IDC_FILE_ROWS, &CFileListDlg::OnGetDispInfo),
        Map::OnNotifyMessage(LVN_COLUMNCLICK, IDC_FILE_ROWS, &CFileListDlg::OnColumnClick),
        Map::OnNotifyMessage(LVN_ITEMACTIVATE, IDC_FILE_ROWS, &CFileListDlg::OnItemActivate),
        Map::OnNotifyMessage(LVN_ITEMCHANGED, IDC_FILE_ROWS, &CFileListDlg::OnItemChanged),
        Map::OnEnChange(IDC_FILE_FILTER, &CFileListDlg::OnEnChangeFilter),
        Map::OnCommand(IDC_FILE_SAVE, &CFileListDlg::Save),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CFileListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InsertColumns(m_list, kColumns);
    return TRUE;
}

void CFileListDlg::Fill()
{
    m_walk = nullptr;
    m_pathRank.clear();
    m_shown.clear();
    m_position.clear();
    m_list.SetItemCountEx(0);
    SetControlText(*this, IDC_FILE_OWNER, "");

    bool fresh = false;
    CFileWalk* walk = m_owner.GetVolumeFiles().GetWalk(fresh);
    if (walk == nullptr) {
        m_progress.SetPos(0);
        SetControlText(*this, IDC_FILE_PROGRESS_TEXT, ResourceText("FAT または exFAT のボリュームがありません"));
        return;
    }
    bool stopped = false;
    if (fresh) {
        IWindowSystem* system = GetWindowSystem();
        m_walking = true;
        system->BeginBusy(m_hWnd);
        ShowProgress(walk->GetProgress(), false);
        for (bool more = true; more;) {
            more = walk->Step();
            ShowProgress(walk->GetProgress(), false);
            // Esc, Cancel and the close box reach OnCancel here, after the
            // last step too: a close during it gave up the read it waited
            // for, and a walk that ran out on that read is not kept as whole.
            if (!system->PumpBusy() || HasEnded()) {
                walk->Stop();
                stopped = true;
                break;
            }
        }
        system->EndBusy();
        m_walking = false;
    }
    ShowProgress(walk->GetProgress(), stopped);
    if (HasEnded())
        return;

    m_walk = walk;
    m_pathRank = RankPaths(*walk);
    Arrange();
    if (m_owner.GetCurrentAddress() >= 0)
        ShowOwnerOf(m_owner.GetCurrentAddress());
}

void CFileListDlg::ShowProgress(const WalkProgress& progress, bool stopped)
{
    const auto found = static_cast<int>(std::min<std::uint64_t>(progress.foldersFound, 0x7FFFFFFF));
    const auto read = static_cast<int>(std::min<std::uint64_t>(progress.foldersRead, 0x7FFFFFFF));
    m_progress.SetRange32(0, std::max(found, 1));
    m_progress.SetPos(progress.done ? std::max(found, 1) : read);
    const char* head = "読み込み中";
    if (stopped || (progress.done && !progress.complete))
        head = "中断";
    else if (progress.done)
        head = "完了";
    CString line = ResourceText(head);
    line += CString::Format(": %I64u / %I64u ", static_cast<std::uint64_t>(progress.foldersRead),
                            static_cast<std::uint64_t>(progress.foldersFound));
    line += ResourceText("フォルダ、");
    line += CString::Format("%I64u ", static_cast<std::uint64_t>(progress.rows));
    line += ResourceText("行、読めないセクタ ");
    line += CString::Format("%I64u", static_cast<std::uint64_t>(progress.unreadableSectors));
    if (progress.unreadableCut)
        line += ResourceText(" 以上");
    SetControlText(*this, IDC_FILE_PROGRESS_TEXT, line);
}

void CFileListDlg::OnOK()
{
    // The default button applies the filter; Enter in the list opens a row.
    if (m_walking || !UpdateData(TRUE))
        return;
    Arrange();
}

void CFileListDlg::OnEnChangeFilter()
{
    // The rows narrow as the user types; Enter still applies the filter too.
    if (m_walking || !UpdateData(TRUE))
        return;
    Arrange();
}

void CFileListDlg::OnCancel()
{
    // During the walk this ends the loop of Fill at its next step.
    EndDialog(IDCANCEL);
}

void CFileListDlg::Arrange()
{
    if (m_walk == nullptr)
        return;
    // By walk row, since the sort and the filter move the list's rows.
    std::vector<std::uint32_t> selected;
    for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED))
        if (static_cast<std::size_t>(item) < m_shown.size())
            selected.push_back(m_shown[static_cast<std::size_t>(item)]);
    const int focusedItem = m_list.GetNextItem(-1, LVNI_FOCUSED);
    const std::int64_t focused =
        focusedItem >= 0 && static_cast<std::size_t>(focusedItem) < m_shown.size() ? m_shown[focusedItem] : -1;
    m_shown.clear();
    const std::vector<std::uint8_t> matches = MatchPaths(*m_walk, m_filter.View());
    for (std::uint32_t row = 0; row < matches.size(); ++row)
        if (matches[row] != 0)
            m_shown.push_back(row);
    std::sort(m_shown.begin(), m_shown.end(),
              [this](std::uint32_t a, std::uint32_t b) { return m_ascending ? Before(a, b) : Before(b, a); });
    m_position.assign(matches.size(), -1);
    for (std::size_t i = 0; i < m_shown.size(); ++i)
        m_position[m_shown[i]] = static_cast<int>(i);
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemCountEx(static_cast<int>(m_shown.size()));
    m_list.RedrawItems(0, static_cast<int>(m_shown.size()) - 1);
    if (selected.size() == 1) {
        SelectRow(selected.front());
        return;
    }
    const auto positionOf = [this](std::int64_t row) {
        return row >= 0 && static_cast<std::size_t>(row) < m_position.size() ? m_position[row] : -1;
    };
    if (const int item = positionOf(focused); item >= 0) {
        m_list.SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
        m_list.EnsureVisible(item, FALSE);
    }
    for (const std::uint32_t row : selected)
        if (const int item = positionOf(row); item >= 0)
            m_list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
}

bool CFileListDlg::Before(std::uint32_t a, std::uint32_t b) const
{
    const FileRow& x = m_walk->GetRow(a);
    const FileRow& y = m_walk->GetRow(b);
    switch (m_sortColumn) {
    case kSize:
        if (x.size != y.size)
            return x.size < y.size;
        break;
    case kFirstCluster:
        if (x.firstCluster != y.firstCluster)
            return x.firstCluster < y.firstCluster;
        break;
    case kClusterCount:
        if (x.clusterCount != y.clusterCount)
            return x.clusterCount < y.clusterCount;
        break;
    case kAttributes:
        if (x.attributes != y.attributes)
            return x.attributes < y.attributes;
        break;
    case kState:
        if (x.state != y.state)
            return x.state < y.state;
        break;
    default:
        break;
    }
    // Equal keys, and the path column, go by path; no two rows share a place.
    return m_pathRank[a] < m_pathRank[b];
}

CString CFileListDlg::CellText(std::uint32_t row, int column) const
{
    const FileRow& file = m_walk->GetRow(row);
    switch (column) {
    case kPath: return PathShown(row, kCellPathBytes);
    case kSize: return FormatGroupedUnsigned(file.size);
    case kFirstCluster: return CString::Format("%u", file.firstCluster);
    case kClusterCount: return CString::Format("%u", file.clusterCount);
    case kAttributes: return AttributeText(file.attributes);
    case kState: return FileStateText(file.state);
    default: return CString();
    }
}

CString CFileListDlg::PathShown(std::uint32_t row, std::size_t mostBytes) const
{
    // Three dots rather than "…", which a terminal of East Asian width
    // draws two cells wide.
    return ShowControls(PathText(*m_walk, row, mostBytes, "..."));
}

void CFileListDlg::OnGetDispInfo(NMHDR* header, LRESULT* /*result*/)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    const int item = info->item.iItem;
    if (m_walk == nullptr || item < 0 || static_cast<std::size_t>(item) >= m_shown.size()) {
        m_cell.Empty();
    } else {
        // The text is kept in a member because the list reads it through pszText after this
        // handler has returned. The next request overwrites it.
        m_cell = CellText(m_shown[static_cast<std::size_t>(item)], info->item.iSubItem);
    }
    info->item.pszText = const_cast<char*>(m_cell.GetString());
}

void CFileListDlg::OnColumnClick(NMHDR* header, LRESULT* /*result*/)
{
    const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
    if (column < 0 || column >= kColumnCount)
        return;
    // A second click on the same heading turns the order round.
    m_ascending = column == m_sortColumn ? !m_ascending : true;
    // Set only after the comparison above, which needs the previous column.
    m_sortColumn = column;
    Arrange();
}

void CFileListDlg::OnItemActivate(NMHDR* header, LRESULT* /*result*/)
{
    const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (m_walk == nullptr || item < 0 || static_cast<std::size_t>(item) >= m_shown.size())
        return;
    const FileRow& file = m_walk->GetRow(m_shown[static_cast<std::size_t>(item)]);
    // A fixed root directory lies outside the clusters, so it would fail the cluster test. It is
    // let through and passed to the owner as cluster 0.
    const bool fixedRoot = (file.flags & kRowRoot) != 0 && m_walk->GetGeometry().HasFixedRoot();
    if (!fixedRoot && !m_walk->GetGeometry().IsCluster(file.firstCluster)) {
        // An empty file: no cluster to show.
        MessageBeep(MB_OK);
        return;
    }
    m_owner.ShowCluster(fixedRoot ? 0 : file.firstCluster, file.IsDirectory());
}

void CFileListDlg::OnItemChanged(NMHDR* header, LRESULT* /*result*/)
{
    const auto* info = reinterpret_cast<const NMLISTVIEW*>(header);
    const bool chosen = (info->uNewState & LVIS_SELECTED) != 0 && (info->uOldState & LVIS_SELECTED) == 0;
    // Of several rows chosen at once (Shift over a range), only the one the
    // cursor reached is told: each would mark its chain in the map and look
    // for the candidates of a deleted file on the drive.
    const bool cursorRow = m_list.GetSelectedCount() == 1 || m_list.GetItemState(info->iItem, LVIS_FOCUSED) != 0;
    if (chosen && cursorRow && m_walk != nullptr && info->iItem >= 0 && static_cast<std::size_t>(info->iItem) < m_shown.size()) {
        m_owner.TellFileChosen(m_shown[static_cast<std::size_t>(info->iItem)]);
        ShowCandidateOf(m_shown[static_cast<std::size_t>(info->iItem)]);
    }
}

void CFileListDlg::SelectRow(std::uint32_t row)
{
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // A row the filter hides has no item, so the list is left with nothing selected.
    if (row >= m_position.size() || m_position[row] < 0)
        return;
    const int item = m_position[row];
    m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(item, FALSE);
}

void CFileListDlg::ShowOwnerOf(std::int64_t address)
{
    if (m_walk == nullptr)
        return;
    std::uint32_t cluster = 0;
    if (!CVolumeFiles::ClusterOfAddress(m_walk->GetGeometry(), address, cluster)) {
        // Outside the clusters the line names the region as the main window's
        // location label does.
        const CString region = FormatLocation(address, m_owner.GetDisk().GetVolumeFacts());
        SetControlText(*this, IDC_FILE_OWNER, region.IsEmpty() ? ResourceText("データ領域の外") : region);
        return;
    }
    const ClusterOwner owner = m_walk->GetOwner(cluster);
    CString line = ResourceText("クラスタ ");
    line += CString::Format("%u: ", cluster);
    const auto room = [&line](const CString& after) {
        return static_cast<std::size_t>(std::max(kOwnerLineBytes - line.GetLength() - after.GetLength(), 0));
    };
    switch (owner.kind) {
    case ClusterOwner::kFile:
        line += PathShown(owner.row, room(CString()));
        SelectRow(owner.row);
        break;
    case ClusterOwner::kFree:
        line += ResourceText("空き");
        if (owner.hasGuess) {
            const CString after = ResourceText(" のものかもしれません）");
            line += ResourceText("（削除された ");
            line += PathShown(owner.guessRow, room(after));
            line += after;
            SelectRow(owner.guessRow);
        } else {
            m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        }
        break;
    case ClusterOwner::kLost:
        line += ResourceText("使用中ですが、見つかったどのファイルのものでもありません（ロスト）");
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        break;
    case ClusterOwner::kBad:
        line += ResourceText("不良クラスタ");
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        break;
    default:
        line += ResourceText("不明（一覧が完成していないか、FAT が読めません）");
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        break;
    }
    SetControlText(*this, IDC_FILE_OWNER, line);
}
