#include "CStructureDlg.h"

#include <algorithm>
#include <span>
#include <vector>

#include "CVolumeFiles.h"
#include "ControlText.h"
#include "FileRowText.h"
#include "Formatting.h"
#include "ListColumns.h"
#include "ResourceIds.h"
#include "disk/SectorSizeCheck.h"
#include "files/CDiskWalkSource.h"
#include "inspect/CStructureInspector.h"
#include "inspect/CWalkOwners.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"

namespace {

constexpr ListColumn kColumns[] = {
    {"オフセット", LVCFMT_RIGHT, 60}, {"長さ", LVCFMT_RIGHT, 40},  {"名前", LVCFMT_LEFT, 140},
    {"バイト", LVCFMT_LEFT, 170},     {"値", LVCFMT_LEFT, 160},    {"意味", LVCFMT_LEFT, 170},
    {"検査", LVCFMT_LEFT, 170},
};

// A cell shows the first bytes of a long field (a boot code, a name's
// pieces); the dump shows them all, marked, when the row is chosen. Eight
// leave a terminal of 80 columns room for the name beside them.
constexpr std::size_t kShownBytes = 8;
constexpr std::size_t kHexByteText = 3;  // two digits and the space after them

// Sets a label's text unless it shows it already: the window follows every
// page, and most pages of a run say the same there.
bool SameRow(const StructureRow& a, const StructureRow& b)
{
    return a.offset == b.offset && a.length == b.length && a.name == b.name && a.bytes == b.bytes &&
           a.value == b.value && a.meaning == b.meaning && a.problem == b.problem;
}

}  // namespace

CStructureDlg::CStructureDlg(IVolumeView& view, CWnd* owner) : CDialog(IDD_STRUCTURE, owner), m_owner(view)
{
    m_owner.AddVolumeListener(*this);
}

CStructureDlg::~CStructureDlg()
{
    m_owner.RemoveVolumeListener(*this);
}

void CStructureDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STRUCTURE_ROWS, m_list);
}

const CMessageMap* CStructureDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CStructureDlg>;
    static const Map::Entry entries[] = {
        Map::OnNotifyMessage(LVN_GETDISPINFO, IDC_STRUCTURE_ROWS, &CStructureDlg::OnGetDispInfo),
        Map::OnNotifyMessage(LVN_ITEMCHANGED, IDC_STRUCTURE_ROWS, &CStructureDlg::OnItemChanged),
        Map::OnNotifyMessage(LVN_ITEMACTIVATE, IDC_STRUCTURE_ROWS, &CStructureDlg::OnItemActivate),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CStructureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InsertColumns(m_list, kColumns);
    return TRUE;
}

void CStructureDlg::OnOK()
{
    // Enter in the list opens a row (LVN_ITEMACTIVATE); there is nothing else to do.
}

void CStructureDlg::OnCancel()
{
    m_owner.MarkBytes(0, 0, false);
    EndDialog(IDCANCEL);
}

void CStructureDlg::OnPageShown(std::int64_t /*address*/)
{
    if (IsOpen())
        ShowPage();
}

void CStructureDlg::OnVolumeChanged()
{
    // The next page is read afresh on the new volume.
    Forget();
    if (IsOpen())
        ShowStatus();
}

void CStructureDlg::OnMapfileChanged()
{
    if (IsOpen())
        ShowStatus();
}

void CStructureDlg::Forget()
{
    m_view = StructureView{};
    m_address = -1;
    m_inspector.reset();
    m_source.reset();
    m_partitions = DrivePartitions{};
    m_facts = VolumeFacts{};
    if (IsOpen()) {
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetItemCountEx(0);
        SetControlText(*this, IDC_STRUCTURE_FIELD, CString());
    }
}

ClusterFile CStructureDlg::FindOwner(std::uint32_t cluster)
{
    // Only a walk that is complete knows that a cluster no file holds is lost.
    CFileWalk* walk = m_owner.GetVolumeFiles().PeekWalk();
    if (walk == nullptr || !walk->GetProgress().complete)
        return {};
    return CWalkOwners(*walk).FindOwner(cluster);
}

void CStructureDlg::ShowPage()
{
    const std::span<const std::uint8_t> bytes = m_owner.GetPageBytes();
    const std::int64_t address = m_owner.GetCurrentAddress();
    CFatDisk& disk = m_owner.GetDisk();
    if (!m_inspector && !bytes.empty()) {
        m_facts = disk.GetVolumeFacts();
        disk.GetPartitions(m_partitions);
        m_source = std::make_unique<CDiskWalkSource>(disk);
        IClusterOwners& owners = *this;
        m_inspector = std::make_unique<CStructureInspector>(*m_source, m_facts, m_partitions.table, &owners);
    }
    if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0 || m_list.GetNextItem(-1, LVNI_FOCUSED) >= 0)
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetControlText(*this, IDC_STRUCTURE_FIELD, CString());
    // The decoder reads as many bytes as the drive's sectors hold.
    StructureView view;
    if (m_inspector && address >= 0 && !bytes.empty() && bytes.size() == m_source->GetBytesPerSector()) {
        view = m_inspector->Inspect(address, bytes.data(), m_owner.IsShowingDirectory());
        m_address = address;
    } else {
        m_address = -1;
    }
    std::swap(m_view, view);
    ShowRows(view);
    if (!m_view.rows.empty() && m_list.GetTopIndex() != 0)
        m_list.EnsureVisible(0, FALSE);
    ShowStatus();
}

void CStructureDlg::ShowRows(const StructureView& before)
{
    const int count = static_cast<int>(m_view.rows.size());
    if (before.rows.size() != m_view.rows.size()) {
        m_list.SetItemCountEx(count);
        return;
    }
    // A run of pages of one kind keeps most rows as they were (a data
    // sector's structure and owner, a FAT sector's headings): only the rows
    // that changed are drawn again, which keeps the window's share of a
    // page's time small.
    for (int row = 0; row < count;) {
        if (SameRow(before.rows[static_cast<std::size_t>(row)], m_view.rows[static_cast<std::size_t>(row)])) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < count && !SameRow(before.rows[static_cast<std::size_t>(last + 1)],
                                             m_view.rows[static_cast<std::size_t>(last + 1)]))
            ++last;
        m_list.RedrawItems(row, last);
        row = last + 1;
    }
}

void CStructureDlg::ShowStatus()
{
    CString line;
    if (!m_view.rows.empty()) {
        const StructureRow& structure = m_view.rows.front();
        // The first row is the structure itself: its kind as the value.
        line = ShowControls(structure.meaning.View());
        line += " (";
        line += ShowControls(structure.value.View());
        line += ")";
        if (!structure.problem.IsEmpty()) {
            line += ": ";
            line += ShowControls(structure.problem.View());
        }
    }
    // Every address and size of the volume is scaled by the two sizes'
    // ratio, so the difference is said wherever the structure is shown.
    SectorSizeCheck check;
    if (m_owner.GetDisk().GetSectorSizeCheck(check) && check.valid && check.differs) {
        if (!line.IsEmpty())
            line += "\n";
        line += ResourceText("ドライブのセクタは ");
        line += CString::Format("%u", check.driveBytes);
        line += ResourceText(" バイトですが、ブートレコードは ");
        line += CString::Format("%u", check.statedBytes);
        line += ResourceText(" バイトとしています");
    }
    if (const CString mapfile = MapfileStatusLine(); !mapfile.IsEmpty()) {
        if (!line.IsEmpty())
            line += "\n";
        line += mapfile;
    }
    SetControlText(*this, IDC_STRUCTURE_STATUS, line);
}

CString CStructureDlg::MapfileStatusLine() const
{
    const CMapfile* mapfile = m_owner.GetVolumeFiles().GetMapfile();
    const std::int64_t address = m_owner.GetCurrentAddress();
    const std::size_t pageBytes = m_owner.GetPageBytes().size();
    if (mapfile == nullptr || address < 0 || pageBytes == 0)
        return CString();
    // A page may straddle blocks: each status it holds is named once. Bytes
    // outside the mapfile count as not tried, as ddrescue counts them.
    const std::int64_t end = address + static_cast<std::int64_t>(pageBytes);
    std::vector<MapfileStatus> seen;
    auto see = [&seen](MapfileStatus status) {
        if (std::find(seen.begin(), seen.end(), status) == seen.end())
            seen.push_back(status);
    };
    if (address < mapfile->GetBegin())
        see(MapfileStatus::kNonTried);
    std::size_t index = 0;
    if (mapfile->FindBlock(std::max(address, mapfile->GetBegin()), index)) {
        const auto& blocks = mapfile->GetBlocks();
        for (; index < blocks.size() && blocks[index].pos < end; ++index)
            see(blocks[index].status);
    }
    if (end > mapfile->GetEnd())
        see(MapfileStatus::kNonTried);
    CString line = "mapfile: ";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (i > 0)
            line += ", ";
        line += MapfileStatusText(seen[i]);
    }
    return line;
}

CString CStructureDlg::CellText(const StructureRow& row, int column) const
{
    switch (column) {
    case kOffset: return row.length != 0 ? CString::Format("0x%02x", row.offset) : CString();
    case kLength: return row.length != 0 ? CString::Format("%u", row.length) : CString();
    case kName: return ShowControls(row.name.View());
    case kBytes: {
        const std::string_view bytes = row.bytes.View();
        if (bytes.size() <= kShownBytes * kHexByteText)
            return CString(bytes);
        // Three dots rather than "…", which a terminal of East Asian width
        // draws two cells wide.
        CString shown(bytes.substr(0, kShownBytes * kHexByteText - 1));
        shown += CString::Format(" ... (%u ", row.length);
        shown += ResourceText("バイト)");
        return shown;
    }
    case kValue: return ShowControls(row.value.View());
    case kMeaning: return ShowControls(row.meaning.View());
    case kProblem: return ShowControls(row.problem.View());
    default: return CString();
    }
}

void CStructureDlg::OnGetDispInfo(NMHDR* header, LRESULT* /*result*/)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    const int item = info->item.iItem;
    if (item < 0 || static_cast<std::size_t>(item) >= m_view.rows.size())
        m_cell.Empty();
    else
        m_cell = CellText(m_view.rows[static_cast<std::size_t>(item)], info->item.iSubItem);
    info->item.pszText = const_cast<char*>(m_cell.GetString());
}

void CStructureDlg::OnItemChanged(NMHDR* header, LRESULT* /*result*/)
{
    const auto* info = reinterpret_cast<const NMLISTVIEW*>(header);
    if ((info->uNewState & LVIS_SELECTED) != 0 && (info->uOldState & LVIS_SELECTED) == 0)
        MarkRow(info->iItem, !m_followingCaret);
}

void CStructureDlg::OnItemActivate(NMHDR* header, LRESULT* /*result*/)
{
    MarkRow(reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem, true);
}

void CStructureDlg::MarkRow(int item, bool caretToStart)
{
    if (item < 0 || static_cast<std::size_t>(item) >= m_view.rows.size() || m_address < 0)
        return;
    const StructureRow& row = m_view.rows[static_cast<std::size_t>(item)];
    // A row that owns no bytes marks none, and says so by its name alone.
    m_owner.MarkBytes(m_address + row.offset, row.length, caretToStart);
    CString line;
    if (row.length != 0) {
        line = ResourceText("オフセット ");
        line += CString::Format("0x%02x, %u ", row.offset, row.length);
        line += ResourceText("バイト: ");
    }
    line += ShowControls(row.name.View());
    SetControlText(*this, IDC_STRUCTURE_FIELD, line);
}

void CStructureDlg::OnDumpCaretMoved(std::int64_t address)
{
    if (!IsOpen() || m_address < 0 || address < m_address)
        return;
    const std::int64_t byte = address - m_address;
    // The narrowest field that holds the byte: the rows of a known
    // structure never overlap, but a note may stand over several fields.
    int found = -1;
    for (std::size_t i = 0; i < m_view.rows.size(); ++i) {
        const StructureRow& row = m_view.rows[i];
        if (row.length != 0 && byte >= row.offset && byte - row.offset < row.length &&
            (found < 0 || row.length < m_view.rows[static_cast<std::size_t>(found)].length))
            found = static_cast<int>(i);
    }
    m_followingCaret = true;
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (found >= 0) {
        m_list.SetItemState(found, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(found, FALSE);
    } else {
        m_owner.MarkBytes(0, 0, false);
        SetControlText(*this, IDC_STRUCTURE_FIELD, CString());
    }
    m_followingCaret = false;
}
