/*
 * Saves bytes by place instead of by file: a cluster chain, a range of addresses, or an image of
 * the volume or drive. Each button's handler checks its own input and turns it into a FilePlan,
 * complaining and leaving the window open when it cannot. The plans meet in SaveAs, which asks for
 * the path and passes the work to SaveToFolder. The window closes by IDOK only after a save that
 * succeeded.
 */
#include "CSaveDlg.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <string>
#include <utility>

#include "CVolumeFiles.h"
#include "Formatting.h"
#include "ResourceIds.h"
#include "SaveToFolder.h"
#include "VolumeView.h"
#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CFileDialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// The values are the positions of the entries in the two boxes, so they must follow the order of
// the AddString calls in OnInitDialog.
enum RangeHow { kForALength, kToAnAddress };
enum ImageWhat { kWholeVolume, kWholeDrive };

// A decimal number as the cluster box takes it, digits grouped by commas
// or not; false for anything else or a number past `most`.
bool ParseDecimal(const CString& text, std::uint64_t most, std::uint64_t& value)
{
    std::string digits;
    for (const char c : text.View())
        if (c != ',' && c != ' ')
            digits += c;
    if (digits.empty())
        return false;
    // The number must use up all the digits kept, so "1,234" gives 1234 while "12a" fails on what
    // is left over. A sign is refused, and so is a value too large for 64 bits.
    const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return fault == std::errc() && end == digits.data() + digits.size() && value <= most;
}

// Where the file chooser starts: the working folder, offering `name`.
std::string StartingPath(const std::string& name)
{
    char folder[PATH_MAX];
    const std::string base = ::getcwd(folder, sizeof folder) != nullptr ? folder : "/";
    // The root already ends in a slash; adding another would give "//name".
    return (base == "/" ? base : base + "/") + name;
}

// The volume's bytes: from its boot record to the end of its last cluster
// and the slack after it.
std::int64_t VolumeEnd(const VolumeFacts& facts)
{
    // An address on the drive, not a length: dataStart is counted from the drive's start, as the
    // comparison with the page's address in OnInitDialog shows.
    return facts.layout.dataStart + facts.layout.dataSize + facts.layout.tailSlack;
}

}  // namespace

CSaveDlg::CSaveDlg(IVolumeView& view, CWnd* owner) : CDialog(IDD_SAVE, owner), m_view(view) {}

void CSaveDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SAVE_CLUSTER, m_cluster);
    DDX_Text(pDX, IDC_SAVE_CHAIN_SIZE, m_chainSize);
    DDX_Text(pDX, IDC_SAVE_RANGE_START, m_rangeStart);
    DDX_Text(pDX, IDC_SAVE_RANGE_END, m_rangeEnd);
    DDX_Control(pDX, IDC_SAVE_RANGE_HOW, m_rangeHow);
    DDX_Control(pDX, IDC_SAVE_IMAGE_WHAT, m_imageWhat);
}

const CMessageMap* CSaveDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CSaveDlg>;
    static const Map::Entry entries[] = {
        Map::OnCommand(IDC_SAVE_CHAIN, &CSaveDlg::OnSaveChain),
        Map::OnCommand(IDC_SAVE_RANGE, &CSaveDlg::OnSaveRange),
        Map::OnCommand(IDC_SAVE_IMAGE, &CSaveDlg::OnSaveImage),
    };
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CSaveDlg::OnInitDialog()
{
    // The cluster and the address of the page shown, as a start.
    const std::int64_t address = m_view.GetCurrentAddress();
    const FatLayout& layout = m_view.GetDisk().GetVolumeFacts().layout;
    if (address >= 0) {
        m_rangeStart = FormatAddress(address);
        // Clusters are numbered from 2, so an address three whole clusters past dataStart gives 3
        // + 2 = 5. Outside the data area there is no cluster to offer, and the box stays empty.
        if (layout.valid && layout.clusterSize > 0 && address >= layout.dataStart &&
            address < layout.dataStart + layout.dataSize)
            m_cluster = CString::Format("%I64u", static_cast<std::uint64_t>(
                                                     (address - layout.dataStart) / layout.clusterSize + 2));
    }
    // The base class moves the fields into the boxes through DoDataExchange, so they are set
    // before it. It also attaches the two combo boxes, which can be filled only after it.
    CDialog::OnInitDialog();
    m_rangeHow.AddString(ResourceText("長さ").GetString());
    m_rangeHow.AddString(ResourceText("終わりのアドレス").GetString());
    m_rangeHow.SetCurSel(kForALength);
    m_imageWhat.AddString(ResourceText("ボリューム全体").GetString());
    m_imageWhat.AddString(ResourceText("ドライブ全体").GetString());
    m_imageWhat.SetCurSel(kWholeVolume);
    return TRUE;
}

void CSaveDlg::Complain(const char* utf8)
{
    AfxMessageBox(ResourceText(utf8).GetString(), MB_OK | MB_ICONEXCLAMATION);
}

// UpdateData brings the boxes into the members first; without it the old texts would be parsed.
void CSaveDlg::OnSaveChain()
{
    if (!UpdateData(TRUE))
        return;
    std::uint64_t cluster = 0;
    std::uint64_t size = 0;
    if (!ParseDecimal(m_cluster, UINT32_MAX, cluster)) {
        Complain("先頭クラスタを 10 進数で入力してください。");
        return;
    }
    // An empty size is allowed and goes to PlanChain as 0; only a text that is there but is no
    // number is refused.
    if (!m_chainSize.View().empty() && !ParseDecimal(m_chainSize, UINT64_MAX, size)) {
        Complain("バイト数を 10 進数で入力するか、空にしてください。");
        return;
    }
    CDiskWalkSource source(m_view.GetDisk());
    FilePlan plan;
    // The cast loses nothing, as ParseDecimal has already refused numbers above UINT32_MAX.
    if (!PlanChain(source, m_view.GetDisk().GetVolumeFacts(), static_cast<std::uint32_t>(cluster), size, plan)) {
        Complain("そのクラスタはボリュームの中にありません。");
        return;
    }
    SaveAs(std::move(plan));
}

void CSaveDlg::OnSaveRange()
{
    if (!UpdateData(TRUE))
        return;
    const std::int64_t start = ParseHex(m_rangeStart);
    const std::int64_t value = ParseHex(m_rangeEnd);
    if (start < 0 || value < 0) {
        Complain("開始アドレスと長さ（または終わりのアドレス）を 16 進数で入力してください。");
        return;
    }
    // The end address is not itself included: from 1000 to 1200 (hex) is a length of 200 (hex). An
    // end at or before the start gives 0 or less, which the next check refuses.
    const std::int64_t length = m_rangeHow.GetCurSel() == kToAnAddress ? value - start : value;
    const std::int64_t driveBytes = m_view.GetDisk().GetVolumeFacts().drive.diskSize;
    FilePlan plan;
    // The length is compared with what remains after the start, because start + length could
    // overflow. Testing the start first keeps that remainder from being negative.
    if (length <= 0 || start > driveBytes || length > driveBytes - start || !PlanRange(start, length, plan)) {
        Complain("範囲が空か、ドライブの外にあります。");
        return;
    }
    SaveAs(std::move(plan));
}

void CSaveDlg::OnSaveImage()
{
    const VolumeFacts facts = m_view.GetDisk().GetVolumeFacts();
    // Only the drive entry selects the drive; any other state of the box means the volume, which
    // needs both a valid start and a valid layout.
    const bool volume = m_imageWhat.GetCurSel() != kWholeDrive;
    if (volume && (!facts.start.valid || !facts.layout.valid)) {
        Complain("表示中のドライブに FAT または exFAT のボリュームがありません。");
        return;
    }
    const std::int64_t start = volume ? facts.start.offset : 0;
    // A boot record may claim more than the drive holds; the image stops at
    // the drive's end.
    const std::int64_t end = volume ? std::min(VolumeEnd(facts), facts.drive.diskSize) : facts.drive.diskSize;
    FilePlan plan;
    // A volume that starts at or past the drive's end leaves end <= start once the end is cut, and
    // is refused here.
    if (!facts.drive.valid || end <= start || !PlanRange(start, end - start, plan)) {
        Complain("保存するバイトがありません。");
        return;
    }
    // The target is only the name offered in the chooser; the user's path decides where the image
    // goes.
    plan.target = volume ? "volume.img" : "drive.img";
    SaveAs(std::move(plan));
}

void CSaveDlg::SaveAs(FilePlan plan)
{
    CFileDialog chooser(CFileDialog::Kind::kSaveFile, this);
    chooser.SetTitle(ResourceText("保存するファイル"));
    chooser.SetInitialPath(StartingPath(plan.target));
    if (chooser.DoModal() != IDOK)
        return;
    std::vector<FilePlan> plans;
    plans.push_back(std::move(plan));
    // A cancelled chooser or a save that returns false leaves the window open with its input, so
    // the user can try again.
    if (SaveToFolder(*this, m_view, std::move(plans), chooser.GetPath(), true))
        EndDialog(IDOK);
}
