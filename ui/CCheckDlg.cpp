#include "CCheckDlg.h"

#include <algorithm>
#include <string_view>

#include "CLoggedWalkSource.h"
#include "ControlText.h"
#include "FileRowText.h"
#include "Formatting.h"
#include "ListColumns.h"
#include "ResourceIds.h"
#include "check/CVolumeCheck.h"
#include "disk/CFatDisk.h"
#include "disk/VolumeFacts.h"
#include "files/CDiskWalkSource.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WindowSystem.h"
#include "platform/text/CodePage.h"
#include "render/PageText.h"

namespace {

constexpr ListColumn kColumns[] = {
    // Wide enough for the address of a card of terabytes and the largest
    // cluster number; what is wrong gets the rest, which a terminal of 80
    // columns shows the start of.
    {"重要度", LVCFMT_LEFT, 44},  {"アドレス", LVCFMT_RIGHT, 90}, {"クラスタ", LVCFMT_RIGHT, 70},
    {"パス", LVCFMT_LEFT, 150},   {"内容", LVCFMT_LEFT, 400},
};

// The bar's range: sectors can outnumber an int.
constexpr int kProgressSteps = 1000;
constexpr double kBytesPerMegabyte = 1e6;
// A cell's path: far more than any window shows, little enough to make at
// every paint; a deeper path shows its end, where the name is.
constexpr std::size_t kCellPathBytes = 1024;

CString SeverityText(CheckSeverity severity)
{
    switch (severity) {
    case CheckSeverity::kError: return ResourceText("エラー");
    case CheckSeverity::kWarning: return ResourceText("警告");
    default: return ResourceText("情報");
    }
}

RowInterpretation RowsOf(CheckFinding::Shown shown)
{
    switch (shown) {
    case CheckFinding::Shown::kFat: return RowInterpretation::FatEntries;
    case CheckFinding::Shown::kDirectory: return RowInterpretation::DirectoryEntries;
    default: return RowInterpretation::Plain;
    }
}

// The end of a long path from a separator on: '/' is never the second byte
// of a double-byte character of code page 932, so no character is cut.
CString PathShown(std::string_view path)
{
    if (path.size() <= kCellPathBytes)
        return ShowControls(path);
    const std::size_t slash = path.find('/', path.size() - kCellPathBytes);
    if (slash == std::string_view::npos)
        return ShowControls(path);
    // Three dots rather than "…", which a terminal of East Asian width
    // draws two cells wide.
    CString shown("...");
    shown += ShowControls(path.substr(slash));
    return shown;
}

}  // namespace

CCheckDlg::CCheckDlg(IVolumeView& view, CWnd* owner) : CDialog(IDD_CHECK, owner), m_owner(view)
{
    m_owner.AddVolumeListener(*this);
}

CCheckDlg::~CCheckDlg()
{
    m_owner.RemoveVolumeListener(*this);
}

void CCheckDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHECK_ROWS, m_list);
    DDX_Control(pDX, IDC_CHECK_PROGRESS, m_progress);
}

const CMessageMap* CCheckDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CCheckDlg>;
    static const Map::Entry entries[] = {
        Map::OnNotifyMessage(LVN_GETDISPINFO, IDC_CHECK_ROWS, &CCheckDlg::OnGetDispInfo),
        Map::OnNotifyMessage(LVN_ITEMACTIVATE, IDC_CHECK_ROWS, &CCheckDlg::OnItemActivate),
        Map::OnCommand(IDC_CHECK_AGAIN, &CCheckDlg::OnCheckAgain),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CCheckDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InsertColumns(m_list, kColumns);
    m_progress.SetRange32(0, kProgressSteps);
    return TRUE;
}

void CCheckDlg::OnOK()
{
    // Enter in the list shows a finding (LVN_ITEMACTIVATE); there is nothing else to do.
}

void CCheckDlg::OnCancel()
{
    // During a check 中止, Esc and the close box stop it at its next step,
    // and what it found so far stays listed; afterwards they close.
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    EndDialog(IDCANCEL);
}

void CCheckDlg::OnCheckAgain()
{
    if (!m_running)
        Check();
}

void CCheckDlg::OnVolumeChanged()
{
    // What was found belongs to the volume shown before: the new one is
    // checked afresh, and can be stopped as any check.
    Forget();
    if (IsOpen() && !m_running)
        Check();
}

void CCheckDlg::OnPageShown(std::int64_t address)
{
    if (!IsOpen() || m_running || m_findings.empty() || address < 0 || m_bytesPerSector == 0)
        return;
    const std::int64_t end = address + m_bytesPerSector;
    const auto inPage = [&](const CheckFinding& finding) {
        return finding.address >= address && finding.address < end;
    };
    // The row chosen stays chosen while its page is shown, as when it was
    // chosen to show it; another page chooses its first finding, if any.
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0 && static_cast<std::size_t>(selected) < m_findings.size() &&
        inPage(m_findings[static_cast<std::size_t>(selected)]))
        return;
    const auto before = [](const CheckFinding& finding, std::int64_t at) { return finding.address < at; };
    const auto first = std::lower_bound(m_findings.begin(), m_findings.end(), address, before);
    if (first == m_findings.end() || !inPage(*first))
        return;
    const int item = static_cast<int>(first - m_findings.begin());
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(item, FALSE);
}

void CCheckDlg::Forget()
{
    // The check reads through the sources: it goes first.
    m_check.reset();
    m_reads.reset();
    m_source.reset();
    m_findings.clear();
    m_bytesPerSector = 0;
    if (IsOpen()) {
        m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetItemCountEx(0);
        m_progress.SetPos(0);
        SetControlText(*this, IDC_CHECK_SUMMARY, CString());
        SetControlText(*this, IDC_CHECK_PROGRESS_TEXT, CString());
    }
}

void CCheckDlg::Check()
{
    if (m_running)
        return;
    Forget();
    CFatDisk& disk = m_owner.GetDisk();
    const VolumeFacts facts = disk.GetVolumeFacts();
    if (facts.layout.valid) {
        m_source = std::make_unique<CDiskWalkSource>(disk);
        m_reads = std::make_unique<CLoggedWalkSource>(*m_source);
        m_check = std::make_unique<CVolumeCheck>();
        if (m_source->GetBytesPerSector() == 0 || !m_check->Start(*m_reads, facts))
            m_check.reset();
    }
    if (!m_check) {
        m_reads.reset();
        m_source.reset();
        SetControlText(*this, IDC_CHECK_SUMMARY, ResourceText("FAT または exFAT のボリュームがありません"));
        return;
    }
    m_bytesPerSector = m_source->GetBytesPerSector();
    SetControlText(*this, IDC_CHECK_SUMMARY, ResourceText("検査しています..."));

    const auto started = std::chrono::steady_clock::now();
    bool stopped = false;
    if (!RunSteps(stopped))
        return;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    const CheckProgress progress = m_check->GetProgress();
    ShowProgress(progress, took, stopped);
    // The findings are kept, the engine and what it knew of the volume let go.
    m_check.reset();
    m_reads.reset();
    m_source.reset();
    m_list.SetItemCountEx(static_cast<int>(m_findings.size()));
    m_list.RedrawItems(0, static_cast<int>(m_findings.size()) - 1);
    ShowSummary(took, stopped, progress.complete);
    if (m_owner.GetCurrentAddress() >= 0)
        OnPageShown(m_owner.GetCurrentAddress());
    // A finding chosen from the start, so that Enter shows it and a screen
    // reader reads it: the one on the page shown, else the first.
    if (!m_findings.empty() && m_list.GetNextItem(-1, LVNI_SELECTED) < 0) {
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(0, FALSE);
    }
}

bool CCheckDlg::RunSteps(bool& stopped)
{
    IWindowSystem* system = GetWindowSystem();
    m_running = true;
    m_stopRequested = false;
    SetControlText(*this, IDCANCEL, ResourceText("中止"));
    const auto started = std::chrono::steady_clock::now();
    system->BeginBusy(m_hWnd);
    ShowProgress(m_check->GetProgress(), {}, false);
    bool goingOn = true;
    for (bool more = true; more;) {
        m_reads->ClearFailures();
        more = m_check->Step();
        ShowProgress(m_check->GetProgress(), std::chrono::steady_clock::now() - started, false);
        // 中止, Esc and the close box reach OnCancel here, after the last
        // step too; closing the main window ends the program.
        goingOn = system->PumpBusy();
        if (!goingOn || m_stopRequested || HasEnded()) {
            stopped = true;
            break;
        }
    }
    system->EndBusy();
    m_running = false;
    if (!goingOn || m_hWnd == nullptr) {
        m_check->Stop();
        return false;
    }
    SetControlText(*this, IDCANCEL, ResourceText("閉じる"));
    if (stopped)
        m_check->Stop();
    for (const CheckFinding& finding : m_check->GetFindings()) {
        // A stop gives up the reads its last step waited for: those sectors
        // are not known to be unreadable.
        if (stopped && finding.kind == "unreadable" && m_reads->FailedWithin(finding.address, finding.length))
            continue;
        m_findings.push_back(finding);
    }
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.address < b.address; });
    return true;
}

void CCheckDlg::ShowProgress(const CheckProgress& progress, std::chrono::duration<double> took, bool stopped)
{
    // The total is an estimate that grows as folders are found.
    const std::uint64_t total = std::max(progress.sectorsTotal, progress.sectorsRead);
    if (progress.done)
        m_progress.SetPos(kProgressSteps);
    else
        m_progress.SetPos(total == 0 ? 0 : static_cast<int>(progress.sectorsRead * kProgressSteps / total));
    const char* head = "読み込み中";
    if (stopped || (progress.done && !progress.complete))
        head = "中断";
    else if (progress.done)
        head = "完了";
    const double bytes = static_cast<double>(progress.sectorsRead) * m_bytesPerSector;
    const double rate = took.count() > 0 ? bytes / kBytesPerMegabyte / took.count() : 0;
    CString line = ResourceText(head);
    line += CString::Format(": %I64u / %I64u ", progress.sectorsRead, total);
    line += ResourceText("セクタ、");
    line += CString::Format("%.1f MB/s", rate);
    if (progress.unreadableSectors != 0) {
        line += ResourceText("、読めないセクタ ");
        line += CString::Format("%I64u", progress.unreadableSectors);
    }
    SetControlText(*this, IDC_CHECK_PROGRESS_TEXT, line);
}

void CCheckDlg::ShowSummary(std::chrono::duration<double> took, bool stopped, bool complete)
{
    std::uint64_t counts[3] = {0, 0, 0};
    for (const CheckFinding& finding : m_findings)
        ++counts[std::min<std::size_t>(static_cast<std::size_t>(finding.severity), 2)];
    CString line;
    if (stopped)
        line = ResourceText("中止しました。ここまでに");
    else if (!complete)
        line = ResourceText("一部を調べられませんでした。");
    if (m_findings.empty()) {
        line += ResourceText("問題は見つかりませんでした");
    } else {
        if (stopped)
            line += " ";
        line += ResourceText("エラー ");
        line += CString::Format("%I64u", counts[0]);
        line += ResourceText("、警告 ");
        line += CString::Format("%I64u", counts[1]);
        line += ResourceText("、情報 ");
        line += CString::Format("%I64u", counts[2]);
    }
    // Hundredths: a small card's metadata is read in a few of them.
    line += ResourceText("（");
    line += CString::Format("%.2f", took.count());
    line += ResourceText(" 秒）");
    SetControlText(*this, IDC_CHECK_SUMMARY, line);
}

CString CCheckDlg::CellText(const CheckFinding& finding, int column) const
{
    switch (column) {
    case kSeverity: return SeverityText(finding.severity);
    case kAddress: return FormatAddress(finding.address);
    case kCluster: return finding.hasCluster ? CString::Format("%u", finding.cluster) : CString();
    case kPath: return finding.hasPath ? PathShown(finding.path) : CString();
    // The message is the engine's UTF-8; values from the card in it are
    // data, shown with their control characters visible.
    case kMessage: return ShowControls(Utf8ToMultiByte(finding.message));
    default: return CString();
    }
}

void CCheckDlg::OnGetDispInfo(NMHDR* header, LRESULT* /*result*/)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    const int item = info->item.iItem;
    if (item < 0 || static_cast<std::size_t>(item) >= m_findings.size())
        m_cell.Empty();
    else
        m_cell = CellText(m_findings[static_cast<std::size_t>(item)], info->item.iSubItem);
    info->item.pszText = const_cast<char*>(m_cell.GetString());
}

void CCheckDlg::OnItemActivate(NMHDR* header, LRESULT* /*result*/)
{
    const int item = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
    if (m_running || item < 0 || static_cast<std::size_t>(item) >= m_findings.size()) {
        MessageBeep(MB_OK);
        return;
    }
    const CheckFinding& finding = m_findings[static_cast<std::size_t>(item)];
    m_owner.ShowBytesAs(finding.address, static_cast<std::size_t>(std::max<std::int64_t>(finding.length, 0)),
                        RowsOf(finding.shown));
    m_owner.TellFindingChosen(finding.address, finding.hasCluster, finding.cluster);
}
