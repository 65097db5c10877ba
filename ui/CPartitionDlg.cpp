/*
 * Shows a partition table that was read beforehand and returns the start of the row chosen.
 * OnInitDialog fills the scheme, the faults and the rows once from the shared DrivePartitions;
 * nothing is refreshed afterwards. The button and a row's activation both end in Choose, which
 * checks the row, stores its start and closes the window. Rows keep the table's order, so a list
 * index is also an index into the table.
 */
#include "CPartitionDlg.h"

#include <algorithm>
#include <cstddef>

#include "Formatting.h"
#include "ListColumns.h"
#include "ResourceIds.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// The order must match the cases of CellText, which picks a text by column index alone.
constexpr ListColumn kColumns[CPartitionDlg::kColumnCount] = {
    {"#", LVCFMT_RIGHT, 32},
    {"種類", LVCFMT_LEFT, 170},
    {"先頭セクタ", LVCFMT_RIGHT, 80},
    {"開始アドレス", LVCFMT_RIGHT, 90},
    {"サイズ (バイト)", LVCFMT_RIGHT, 110},
    {"名前", LVCFMT_LEFT, 150},
    {"ファイルシステム", LVCFMT_LEFT, 90},
    {"表示中", LVCFMT_LEFT, 50},
};

// The faults' one column is as wide as the longest text, so that a fault is
// never cut but scrolls into view. A code page 932 byte is about an average
// character wide (a double-byte one two), which the framework takes as about
// seven pixels; the padding leaves the cell's margins.
constexpr int kPixelsPerTextByte = 7;
// With these numbers a text of 60 bytes asks for 60 * 7 + 16 = 436 pixels, while one of 40 bytes
// asks for 296 and gets the least width, 360.
constexpr int kFaultPadding = 16;
constexpr int kLeastFaultWidth = 360;

CString FileSystemName(FatType type)
{
    // FatTypeName takes every other code for FAT32; a partition may hold none.
    return type == 0 ? ResourceText("なし") : FatTypeName(type);
}

}  // namespace

// The partitions are held by reference, so the caller must keep them alive and unchanged while the
// window is open.
CPartitionDlg::CPartitionDlg(const DrivePartitions& partitions, CWnd* parent)
    : CDialog(IDD_PARTITIONS, parent), m_partitions(partitions)
{
}

CPartitionDlg::~CPartitionDlg() = default;

void CPartitionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PARTITION_FAULTS, m_faults);
    DDX_Control(pDX, IDC_PARTITION_LIST, m_list);
}

const CMessageMap* CPartitionDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CPartitionDlg>;
    static const Map::Entry entries[] = {
        Map::OnCommand(IDOK, &CPartitionDlg::OnBnClickedOk),
        Map::OnNotifyMessage(LVN_ITEMACTIVATE, IDC_PARTITION_LIST, &CPartitionDlg::OnItemActivate),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

CString CPartitionDlg::CellText(const DrivePartitions& partitions, int row, int column)
{
    // The row is not checked here: callers pass one below the number of rows.
    const PartitionRow& partition = partitions.table.rows[static_cast<std::size_t>(row)];
    switch (column) {
    case 0:
        return CString::Format("%d", partition.number);
    case 1:
        // An MBR row shows its type byte in two hex digits before the name, so 7 reads "07 " and
        // then the name; a GPT row has the name alone.
        return partition.gpt ? partition.typeName : CString::Format("%02X ", partition.mbrType) + partition.typeName;
    case 2:
        return CString::Format("%I64d", static_cast<std::int64_t>(partition.firstLba));
    case 3:
        return FormatAddress(partition.start);
    case 4:
        return FormatGrouped(partition.size);
    case 5:
        return partition.name;
    case 6:
        // The file systems are a list of their own that may be shorter than the table; a row past
        // its end gets an empty cell, which differs from "なし" for type 0.
        return static_cast<std::size_t>(row) < partitions.fileSystems.size()
                   ? FileSystemName(partitions.fileSystems[static_cast<std::size_t>(row)])
                   : CString();
    default:
        return row == partitions.shownRow ? ResourceText("●") : CString();
    }
}

BOOL CPartitionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const PartitionTable& table = m_partitions.table;
    if (CWnd* scheme = GetDlgItem(IDC_PARTITION_SCHEME))
        scheme->SetWindowText(table.valid ? DescribeScheme(table.scheme) : ResourceText("パーティションテーブルを読めません"));
    ShowFaults(table.faults);

    InsertColumns(m_list, kColumns);
    const int rows = static_cast<int>(table.rows.size());
    for (int row = 0; row < rows; ++row) {
        // The row has to exist before its other cells can be set, so column 0 goes in with
        // InsertItem and the rest follow from column 1.
        m_list.InsertItem(row, CellText(m_partitions, row, 0));
        for (int column = 1; column < kColumnCount; ++column)
            m_list.SetItemText(row, column, CellText(m_partitions, row, column));
    }
    // The volume shown is where the user is; without one, the first row.
    const int selected = m_partitions.shownRow >= 0 ? m_partitions.shownRow : 0;
    // A table without rows has nothing to select, and row 0 would not exist.
    if (selected < rows) {
        m_list.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(selected, FALSE);
    }
    m_list.SetFocus();
    // FALSE tells the framework that the focus was set here; TRUE would move it to the first
    // control.
    return FALSE;
}

void CPartitionDlg::ShowFaults(const std::vector<PartitionFault>& faults)
{
    const int count = static_cast<int>(faults.size());
    CWnd* label = GetDlgItem(IDC_PARTITION_FAULT_COUNT);
    // Without faults the label keeps the text it has in the dialog resource.
    if (label != nullptr && count > 0)
        label->SetWindowText(ResourceText("問題 (") + FormatGrouped(count) + ResourceText(" 件):"));
    int width = kLeastFaultWidth;
    for (const PartitionFault& fault : faults)
        width = std::max(width, fault.text.GetLength() * kPixelsPerTextByte + kFaultPadding);
    m_faults.InsertColumn(0, ResourceText("内容"), LVCFMT_LEFT, width);
    // A sound table says so where the faults would stand.
    if (count == 0)
        m_faults.InsertItem(0, ResourceText("なし"));
    for (int i = 0; i < count; ++i)
        m_faults.InsertItem(i, faults[static_cast<std::size_t>(i)].text);
}

// An index of -1, as when nothing is selected, or one past the table is ignored and the window
// stays open. The start is stored before EndDialog, so it is there once DoModal returns IDOK.
void CPartitionDlg::Choose(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_partitions.table.rows.size())
        return;
    m_chosenStart = m_partitions.table.rows[static_cast<std::size_t>(row)].start;
    EndDialog(IDOK);
}

void CPartitionDlg::OnBnClickedOk()
{
    Choose(m_list.GetNextItem(-1, LVNI_SELECTED));
}

void CPartitionDlg::OnItemActivate(NMHDR* header, LRESULT* /*result*/)
{
    // Takes the row from the notification, not from the selection, so the row that was activated
    // is the one chosen.
    Choose(reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem);
}
