/*
 * Searches the chosen drive or volume for a typed pattern, forwards or backwards, and shows speed,
 * remaining time and unreadable sectors meanwhile. Both search buttons end in Search, which parses
 * the pattern, works out the range and the start address, and hands a searcher to Run. Run steps
 * it and pumps window messages between steps, so the dialog's own handlers can run in the middle
 * of the loop; m_running and m_stopRequested carry their wishes back to it. A hit goes to the main
 * window and is remembered with its page and drive, from which the next search goes on.
 */
#include "CFindDlg.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

#include "CVolumeFiles.h"
#include "ResourceIds.h"
#include "disk/CFatDisk.h"
#include "mapfile/CMapfile.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WindowSystem.h"
#include "search/CDiskSearchSource.h"
#include "search/SearchPattern.h"

namespace {

// The entries of the encoding list, in list order.
struct EncodingEntry {
    const char* text;
    PatternEncoding encoding;
};
// The list's selected index is used directly as an index here, so OnInitDialog must add the
// entries in this order, unsorted.
constexpr EncodingEntry kEncodings[] = {
    {"16進数", PatternEncoding::HexBytes},
    {"コードページ 932 のテキスト", PatternEncoding::CodePage932},
    {"ASCII (大文字小文字を区別しない)", PatternEncoding::AsciiIgnoringCase},
    {"UTF-16LE", PatternEncoding::Utf16Le},
};
// What a ddrescue mapfile marks other than finished: bytes that could not
// be read, or were not yet, which a search must not read again. Bytes the
// mapfile does not cover are read as ever.
std::vector<SearchArea> UnfinishedAreas(const CMapfile& mapfile)
{
    std::vector<SearchArea> areas;
    for (const MapfileBlock& block : mapfile.GetBlocks())
        if (block.status != MapfileStatus::kFinished)
            areas.push_back(SearchArea{block.pos, block.End()});
    return areas;
}

constexpr const char* kRanges[] = {"ドライブ全体", "ボリューム"};
// The index of the volume entry in kRanges; it must move with that entry.
constexpr int kVolumeRange = 1;

// The bar counts in thousandths of the range, since byte counts of a drive can exceed the int a
// position is given in.
constexpr int kProgressSteps = 1000;
constexpr double kBytesPerMegabyte = 1e6;
constexpr int kBadAddressWidth = 160;

}  // namespace

CFindDlg::CFindDlg(IVolumeView& view, CWnd* owner) : CDialog(IDD_FIND, owner), m_main(view) {}

CFindDlg::~CFindDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CFindDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIND_PATTERN, m_pattern);
    DDX_Control(pDX, IDC_FIND_ENCODING, m_encoding);
    DDX_Control(pDX, IDC_FIND_RANGE, m_range);
    DDX_Control(pDX, IDC_FIND_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_FIND_BAD_LIST, m_badList);
}

const CMessageMap* CFindDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CFindDlg>;
    // Searching forwards needs no entry here: it arrives through OnOK, as closing and stopping do
    // through OnCancel.
    static const Map::Entry entries[] = {
        Map::OnCommand(IDC_FIND_PREVIOUS, &CFindDlg::OnFindPrevious),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CFindDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const EncodingEntry& entry : kEncodings)
        m_encoding.AddString(ResourceText(entry.text));
    m_encoding.SetCurSel(0);
    for (const char* range : kRanges)
        m_range.AddString(ResourceText(range));
    m_range.SetCurSel(0);
    m_progress.SetRange32(0, kProgressSteps);
    m_badList.InsertColumn(0, ResourceText("アドレス"), LVCFMT_RIGHT, kBadAddressWidth);
    GetDlgItem(IDCANCEL)->SetWindowText(ResourceText("閉じる"));
    return TRUE;
}

void CFindDlg::Bring()
{
    GetWindowSystem()->ShowWindow(m_hWnd, SW_SHOW);
    m_pattern.SetFocus();
}

void CFindDlg::OnOK()
{
    Search(SearchDirection::Forward);
}

void CFindDlg::OnFindPrevious()
{
    Search(SearchDirection::Backward);
}

void CFindDlg::OnCancel()
{
    // Run is still on the call stack here and goes on using the controls, so the window stays and
    // the loop is merely asked to end after its current step.
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    CDialog::OnCancel();
}

void CFindDlg::SetMessage(const char* utf8)
{
    SetMessageText(ResourceText(utf8));
}

void CFindDlg::SetMessageText(const CString& text)
{
    GetDlgItem(IDC_FIND_MESSAGE)->SetWindowText(text);
}

// Gives the half-open range [begin, end) in bytes from the start of the drive, or false when the
// drive states no usable size or sector size.
bool CFindDlg::SearchRange(std::int64_t& begin, std::int64_t& end)
{
    CFatDisk& disk = m_main.GetDisk();
    DriveInfo info;
    if (!disk.GetDriveInfo(info) || info.bytesPerSector == 0)
        return false;
    begin = 0;
    end = info.diskSize;
    if (m_range.GetCurSel() != kVolumeRange)
        return true;
    // With a volume start of 100, data at 150 and 700 bytes of it, the range is [100, 850), cut to
    // the drive's end if that comes first. Whatever cannot be learned leaves its side at the
    // drive's own limit.
    VolumeStart start;
    if (disk.GetVolumeStart(start))
        begin = start.offset;
    FatLayout layout;
    if (disk.GetLayout(layout) && layout.dataStart + layout.dataSize > begin)
        end = std::min(end, layout.dataStart + layout.dataSize);
    return true;
}

std::int64_t CFindDlg::StartAddress(SearchDirection direction, std::int64_t begin, std::int64_t end,
                                    std::uint32_t sectorSize) const
{
    const bool forward = direction == SearchDirection::Forward;
    // The last hit counts only while the main window still shows the page and drive it led to;
    // once the user has moved on, the search starts from the page on display.
    const std::int64_t page = m_main.GetCurrentAddress();
    // Going on from the hit shown last finds the next one, never the same.
    if (m_lastHit >= 0 && page == m_lastHitPage && m_main.GetCurrentDrive() == m_lastHitDrive)
        return forward ? m_lastHit + 1 : m_lastHit - 1;
    // Backwards starts at the last byte of the page's first sector: page 0x1000 with 512-byte
    // sectors gives 0x11FF.
    if (page >= 0)
        return forward ? page : page + sectorSize - 1;
    // No page is shown, so the search starts at the edge of the range; `end` itself lies outside
    // it.
    return forward ? begin : end - 1;
}

void CFindDlg::Search(SearchDirection direction)
{
    // The search buttons can still reach this while Run pumps messages; a second search must not
    // start inside the first.
    if (m_running)
        return;
    CString text;
    m_pattern.GetWindowText(text);
    // A list without a selection reports -1, which becomes 0 here, the hex entry, instead of an
    // index before the table.
    const int encodingIndex = std::clamp(m_encoding.GetCurSel(), 0, static_cast<int>(std::size(kEncodings)) - 1);
    const SearchPattern pattern = ParsePattern(text.View(), kEncodings[encodingIndex].encoding);

    // The last search's results go before the pattern is checked, so that they do not stand beside
    // a message about a rejected one.
    m_progress.SetPos(0);
    GetDlgItem(IDC_FIND_STATUS)->SetWindowText("");
    GetDlgItem(IDC_FIND_BAD_COUNT)->SetWindowText(ResourceText("読めないセクタ"));
    m_badList.DeleteAllItems();
    if (!pattern.valid) {
        SetMessage(pattern.reason);
        return;
    }
    std::int64_t begin = 0;
    std::int64_t end = 0;
    if (!SearchRange(begin, end)) {
        SetMessage("ドライブが選ばれていないか、読めません。");
        return;
    }
    CFatDisk& disk = m_main.GetDisk();
    CDiskSearchSource source(disk);
    const std::int64_t start = StartAddress(direction, begin, end, source.GetSectorSize());
    CSearcher searcher(source, pattern, begin, end, direction, start);
    if (const CMapfile* mapfile = m_main.GetVolumeFiles().GetMapfile())
        searcher.SkipAreas(UnfinishedAreas(*mapfile));
    SetMessage("検索しています...");
    Run(searcher, direction, pattern.Length());
}

void CFindDlg::Run(CSearcher& searcher, SearchDirection direction, std::size_t length)
{
    m_running = true;
    m_stopRequested = false;
    CWnd* stopButton = GetDlgItem(IDCANCEL);
    stopButton->SetWindowText(ResourceText("中止"));
    IWindowSystem* system = GetWindowSystem();
    const auto started = std::chrono::steady_clock::now();
    system->BeginBusy(m_hWnd);
    SearchState state = searcher.GetState();
    // A search with nothing left to read ends before its first step.
    if (state != SearchState::Running)
        m_progress.SetPos(kProgressSteps);
    while (state == SearchState::Running) {
        state = searcher.Step();
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
        ShowProgress(searcher, seconds.count());
        ShowBadSectors(searcher);
        // A program that is closing shows no hit: its windows are going.
        const bool goingOn = system->PumpBusy();
        if (!goingOn || m_stopRequested) {
            // A stop asked for during the step that ended the search does not discard its outcome:
            // a hit found by that step is still shown.
            if (state == SearchState::Running || !goingOn) {
                searcher.Stop();
                state = SearchState::Stopped;
            }
            break;
        }
    }
    system->EndBusy();
    m_running = false;
    // The window can be destroyed while messages are pumped, and stopButton and the other controls
    // go with it. EndBusy has already matched BeginBusy by then.
    if (m_hWnd == nullptr)
        return;
    stopButton->SetWindowText(ResourceText("閉じる"));
    ShowBadSectors(searcher);

    const bool forward = direction == SearchDirection::Forward;
    switch (state) {
    case SearchState::Found: {
        const std::int64_t hit = searcher.GetHit();
        SetMessageText(ResourceText("見つかりました: ") + CString::Format("%I64x", hit));
        m_main.ShowHit(hit, length);
        m_lastHit = hit;
        // Read after ShowHit, which moves the main window: the page from before would not match in
        // StartAddress, and the next search could find the same hit again.
        m_lastHitPage = m_main.GetCurrentAddress();
        m_lastHitDrive = m_main.GetCurrentDrive();
        break;
    }
    case SearchState::NotFound:
        SetMessage(forward ? "終わりまで検索しましたが、見つかりませんでした。"
                           : "先頭まで検索しましたが、見つかりませんでした。");
        break;
    case SearchState::MediumChanged:
        SetMessage("メディアが入れ替わったため、検索を終えました。");
        break;
    case SearchState::MediumGone:
        SetMessage("ドライブがなくなったため、検索を終えました。");
        break;
    case SearchState::DriveHeld:
        SetMessage("ほかのプログラムがドライブを使っているため、検索を終えました。");
        break;
    default:
        SetMessage("検索を中止しました。");
        break;
    }
}

void CFindDlg::ShowProgress(const CSearcher& searcher, double seconds)
{
    const std::int64_t total = searcher.GetBytesTotal();
    const std::int64_t done = searcher.GetBytesDone();
    // Multiplying first keeps the fraction: 3 of 8 bytes give 375, where dividing first would give
    // 0. An empty range leaves the bar alone.
    if (total > 0)
        m_progress.SetPos(static_cast<int>(done * kProgressSteps / total));
    // 50,000,000 bytes in 2 seconds make 25.0 MB/s; with 100,000,000 left, the line says 4
    // seconds. At a rate of 0 the remaining time is left out.
    const double rate = seconds > 0 ? static_cast<double>(done) / kBytesPerMegabyte / seconds : 0;
    CString line = CString::Format("%I64x", searcher.GetAddressReached()) + ResourceText(" まで  ") +
                   CString::Format("%.1f MB/s", rate);
    if (rate > 0) {
        const double left = static_cast<double>(total - done) / kBytesPerMegabyte / rate;
        line += ResourceText("  残り ") + CString::Format("%.0f", left) + ResourceText(" 秒");
    }
    if (const std::int64_t skipped = searcher.GetSkippedBytes(); skipped > 0)
        line += ResourceText("  mapfile で飛ばした: ") + CString::Format("%I64d", skipped) + ResourceText(" バイト");
    GetDlgItem(IDC_FIND_STATUS)->SetWindowText(line);
}

void CFindDlg::ShowBadSectors(const CSearcher& searcher)
{
    const std::int64_t count = searcher.GetBadSectorCount();
    if (count == 0)
        return;
    GetDlgItem(IDC_FIND_BAD_COUNT)
        ->SetWindowText(ResourceText("読めないセクタ: ") + CString::Format("%I64d", count));
    const auto& addresses = searcher.GetBadSectors();
    // Adds just the addresses beyond the rows already listed, so calling this after each step
    // repeats none. It relies on Search having emptied the list beforehand.
    for (int row = m_badList.GetItemCount(); row < static_cast<int>(addresses.size()); ++row)
        m_badList.InsertItem(row, CString::Format("%08I64x", addresses[static_cast<std::size_t>(row)]));
}
