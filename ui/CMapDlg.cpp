/*
 * Draws the volume's clusters as a grid of cells and its regions as a band, and names whatever
 * cell is pointed at. Fill runs the file walk to its end, Build makes the model from the finished
 * walk, Draw fits the model to the size of the controls, and ShowMarks lays the page, the chosen
 * file and the finding over it. The listener callbacks store what is to be marked and touch the
 * controls only while the window is open. Each stage uses the result of the one before, so a
 * change needs redoing only from the stage it affects.
 */
#include "CMapDlg.h"

#include <algorithm>

#include "CVolumeFiles.h"
#include "ControlText.h"
#include "FileRowText.h"
#include "Formatting.h"
#include "ListColumns.h"
#include "MapText.h"
#include "ResourceIds.h"
#include "files/CDiskWalkSource.h"
#include "files/CFileWalk.h"
#include "files/CVolumeReader.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WindowSystem.h"

namespace {

constexpr ListColumn kAffectedColumns[] = {
    {"場所", LVCFMT_LEFT, 170},
    {"バイト", LVCFMT_RIGHT, 70},
    {"範囲", LVCFMT_LEFT, 260},
};

}  // namespace

// Registered from construction to destruction, not just while the window is open, so callbacks can
// arrive without a window; that is why they test IsOpen before drawing.
CMapDlg::CMapDlg(IVolumeView& view, CWnd* owner) : CDialog(IDD_MAP, owner), m_owner(view)
{
    m_owner.AddVolumeListener(*this);
}

CMapDlg::~CMapDlg()
{
    m_owner.RemoveVolumeListener(*this);
}

void CMapDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAP_BAND, m_band);
    DDX_Control(pDX, IDC_MAP_PICTURE, m_picture);
    DDX_Control(pDX, IDC_MAP_AFFECTED, m_affected);
    DDX_Control(pDX, IDC_MAP_STAGE, m_stage);
    DDX_Control(pDX, IDC_MAP_PROGRESS, m_progress);
}

const CMessageMap* CMapDlg::GetMessageMap() const
{
    using Map = CMessageMapOf<CMapDlg>;
    static const Map::Entry entries[] = {
        Map::OnNotifyMessage(PCN_POINTED, IDC_MAP_PICTURE, &CMapDlg::OnPicturePointed),
        Map::OnNotifyMessage(PCN_ACTIVATED, IDC_MAP_PICTURE, &CMapDlg::OnPictureActivated),
        Map::OnNotifyMessage(PCN_RESIZED, IDC_MAP_PICTURE, &CMapDlg::OnPictureResized),
        Map::OnNotifyMessage(PCN_RESIZED, IDC_MAP_BAND, &CMapDlg::OnPictureResized),
        Map::OnNotifyMessage(PCN_POINTED, IDC_MAP_BAND, &CMapDlg::OnBandPointed),
        Map::OnNotifyMessage(PCN_ACTIVATED, IDC_MAP_BAND, &CMapDlg::OnBandActivated),
        Map::OnNotifyMessage(LVN_GETDISPINFO, IDC_MAP_AFFECTED, &CMapDlg::OnAffectedDispInfo),
        Map::OnNotifyMessage(LVN_ITEMACTIVATE, IDC_MAP_AFFECTED, &CMapDlg::OnAffectedActivated),
        Map::OnCommand(IDC_MAP_OPEN_MAPFILE, &CMapDlg::OnOpenMapfile),
        Map::OnCommand(IDC_MAP_SAVE_DOMAIN, &CMapDlg::OnSaveDomain),
    };
    // Static, so the pointer handed out stays valid after the return and the table is built once,
    // on the first call. Messages not listed here go on to the map of CDialog.
    static const Map map(CDialog::GetMessageMap(), entries);
    return &map;
}

BOOL CMapDlg::OnInitDialog()
{
    // The base class comes first: its data exchange binds the control members that the lines below
    // fill.
    CDialog::OnInitDialog();
    m_picture.SetStyles(ClusterStyles());
    m_band.SetStyles(RegionStyles());
    InsertColumns(m_affected, kAffectedColumns);
    m_stage.AddString(ResourceText("メタデータ"));
    m_stage.AddString(ResourceText("使用中の領域"));
    m_stage.SetCurSel(0);
    return TRUE;
}

void CMapDlg::OnOK()
{
    // Enter opens a cell or a row where one has the focus; nothing else.
}

// Ends the dialog without freeing the object, since Fill may still be in its loop further up the
// stack. Fill tests HasEnded after each step and then stops the walk.
void CMapDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Starts from no walk and an empty model, and sets m_walk only once a walk has completed. Until
// then NameCell shows no text and ShowMarks leaves out the chosen file's chain, so neither reads
// rows of a half-finished walk.
void CMapDlg::Fill()
{
    m_walk = nullptr;
    m_model.Clear();
    bool fresh = false;
    CFileWalk* walk = m_owner.GetVolumeFiles().GetWalk(fresh);
    if (walk == nullptr) {
        Draw();
        ShowAffected();
        SetStatus(ResourceText("FAT または exFAT のボリュームがありません"));
        return;
    }
    // Only a fresh walk is stepped here. One handed out before is taken as it stands, and the test
    // for completeness below decides whether it can be used.
    if (fresh) {
        IWindowSystem* system = GetWindowSystem();
        system->BeginBusy(m_hWnd);
        SetStatus(ResourceText("ファイルを調べています..."));
        for (bool more = true; more;) {
            more = walk->Step();
            const WalkProgress progress = walk->GetProgress();
            // The counts are 64-bit and the bar takes int, hence the upper limit. The lower limit
            // of 1 keeps the range from being empty while no folder has been found.
            m_progress.SetRange32(0, static_cast<int>(std::clamp<std::uint64_t>(progress.foldersFound, 1, 0x7FFFFFFF)));
            m_progress.SetPos(static_cast<int>(std::min<std::uint64_t>(progress.foldersRead, 0x7FFFFFFF)));
            // Pumping keeps the window responsive during a long walk. The break leaves only the
            // loop, so EndBusy still runs and pairs with BeginBusy.
            if (!system->PumpBusy() || HasEnded()) {
                walk->Stop();
                break;
            }
        }
        system->EndBusy();
    }
    // The user may have closed the window during the walk, in which case there is nothing left to
    // draw on.
    if (HasEnded())
        return;
    if (!walk->GetProgress().complete) {
        Draw();
        ShowAffected();
        SetStatus(ResourceText("ファイルの調べが途中で止まったため、マップはありません"));
        return;
    }
    m_walk = walk;
    Build();
}

// Remakes the model from the walk already held, so a new mapfile costs no second walk. Without a
// walk the model stays empty and the window is drawn blank.
void CMapDlg::Build()
{
    m_model.Clear();
    if (m_walk != nullptr) {
        CFatDisk& disk = m_owner.GetDisk();
        m_source = std::make_unique<CDiskWalkSource>(disk);
        CVolumeReader reader(*m_source);
        m_model.Build(*m_walk, disk.GetVolumeFacts(), &reader, m_owner.GetVolumeFiles().GetMapfile());
    }
    SetControlText(*this, IDC_MAP_LEGEND, LegendText(m_model.GetCounts()));
    // Must come before the status text, which reads clustersPerCell from the grid that Draw
    // computes.
    Draw();
    ShowAffected();
    CString status;
    if (!m_model.IsEmpty()) {
        status = FormatGroupedUnsigned(m_model.GetClusterCount());
        status += ResourceText(" クラスタ、1 セルに ");
        status += FormatGroupedUnsigned(m_grid.clustersPerCell);
        status += ResourceText(" クラスタ");
    }
    const std::string& name = m_owner.GetVolumeFiles().GetMapfileName();
    if (m_owner.GetVolumeFiles().GetMapfile() != nullptr) {
        status += ResourceText("、mapfile: ");
        status += ShowControls(name);
    }
    SetStatus(status);
}

void CMapDlg::Draw()
{
    int columns = 0;
    int rows = 0;
    // A picture that reports no capacity is treated as a single cell, so that Fit still gets a
    // usable size.
    if (!m_picture.GetCapacity(columns, rows)) {
        columns = 1;
        rows = 1;
    }
    m_grid = m_model.IsEmpty() ? PictureGrid{} : m_model.Fit(columns, rows);
    std::vector<std::uint8_t> values(m_grid.cells.size());
    std::transform(m_grid.cells.begin(), m_grid.cells.end(), values.begin(),
                   [](ClusterState state) { return static_cast<std::uint8_t>(state); });
    m_picture.SetCells(std::max(m_grid.columns, 1), values, {});

    // The band: each region as wide as its share of their bytes, one cell
    // at least, so that a small boot region still shows.
    int bandColumns = 0;
    if (!m_band.GetCapacity(bandColumns, rows))
        bandColumns = 1;
    m_bandRegions.clear();
    const std::vector<PictureRegion>& band = m_model.GetBand();
    std::int64_t total = 0;
    for (const PictureRegion& region : band)
        total += region.region.extent.size;
    std::vector<std::uint8_t> bandValues;
    std::int64_t before = 0;
    for (std::size_t i = 0; i < band.size(); ++i) {
        const std::int64_t size = band[i].region.extent.size;
        // Both edges come from running totals, so rounding does not add up from region to region.
        // With 64 columns and regions of 8, 120 and 896 bytes, the edges fall at 0, 0, 8 and 64,
        // giving widths of 0, 8 and 56.
        const auto from = static_cast<std::int64_t>(static_cast<double>(before) / static_cast<double>(total) * bandColumns);
        const auto to = static_cast<std::int64_t>(static_cast<double>(before + size) / static_cast<double>(total) * bandColumns);
        for (std::int64_t c = 0; c < std::max<std::int64_t>(to - from, 1); ++c) {
            // Grows in step with bandValues: the entry at a cell's position is the index of its
            // region, which pointing, activating and marking look up.
            m_bandRegions.push_back(static_cast<int>(i));
            bandValues.push_back(RegionStyleOf(band[i]));
        }
        before += size;
    }
    // The cells pushed set the width, not bandColumns, because the minimum of one cell can exceed
    // it: in the example above the 8-byte region gets 1 cell, making 65.
    m_band.SetCells(std::max<int>(static_cast<int>(bandValues.size()), 1), bandValues, {});
    ShowMarks();
    // After a resize the same cell can stand for other clusters, so the text for the cell under
    // the cursor is made again.
    if (m_picture.GetCursor() >= 0)
        NameCell(m_picture.GetCursor());
    else
        SetControlText(*this, IDC_MAP_POINTED, CString());
}

// Rebuilds the marks from nothing each time, from the stored page, chosen row and finding, so no
// old mark has to be erased. Marks are combined as bits, and one cell can carry several at once.
void CMapDlg::ShowMarks()
{
    std::vector<std::uint8_t> marks(m_grid.cells.size(), 0);
    std::vector<std::uint8_t> bandMarks(m_bandRegions.size(), 0);
    // An address inside a cluster marks its picture cell. Any other address, such as one in a FAT,
    // marks every band cell of the region that holds it; a region's end is exclusive.
    const auto markAddress = [&](std::int64_t address, std::uint8_t mark) {
        std::uint32_t cluster = 0;
        if (m_model.ClusterOfAddress(address, cluster)) {
            if (const int cell = m_grid.CellOf(cluster); cell >= 0)
                marks[static_cast<std::size_t>(cell)] |= mark;
            return;
        }
        const std::vector<PictureRegion>& band = m_model.GetBand();
        for (std::size_t c = 0; c < m_bandRegions.size(); ++c) {
            const DriveExtent& extent = band[static_cast<std::size_t>(m_bandRegions[c])].region.extent;
            if (address >= extent.pos && address < extent.End())
                bandMarks[c] |= mark;
        }
    };
    if (m_pageAddress >= 0)
        markAddress(m_pageAddress, kPictureMarkPage);
    // The row number comes from a callback, so it is checked against this walk before its runs are
    // looked up.
    if (m_hasChosenRow && m_walk != nullptr && m_chosenRow < m_walk->GetRowCount())
        for (const int cell : m_grid.CellsOf(m_walk->GetRuns(m_chosenRow)))
            marks[static_cast<std::size_t>(cell)] |= kPictureMarkChain;
    // Cluster 0 stands for no finding, which works because data clusters start at 2. MarkFinding
    // and MarkAddress set one of the two members and reset the other.
    if (m_findingCluster != 0) {
        if (const int cell = m_grid.CellOf(m_findingCluster); cell >= 0)
            marks[static_cast<std::size_t>(cell)] |= kPictureMarkFinding;
    } else if (m_findingAddress >= 0) {
        markAddress(m_findingAddress, kPictureMarkFinding);
    }
    m_picture.SetMarks(marks);
    m_band.SetMarks(bandMarks);
}

void CMapDlg::NameCell(int cell)
{
    const ClusterRun run = m_grid.ClustersOf(cell);
    // An empty run means the cell stands for no cluster; the text and the description are then
    // cleared.
    if (run.count == 0 || m_walk == nullptr) {
        SetControlText(*this, IDC_MAP_POINTED, CString());
        m_picture.SetDescription("");
        return;
    }
    const ClusterState state = m_grid.cells[static_cast<std::size_t>(cell)];
    CString line = ResourceText("クラスタ ");
    line += FormatGroupedUnsigned(run.first);
    if (run.count > 1) {
        line += "-";
        // Widened to 64 bits before adding, so the sum cannot wrap. A run of 64 clusters from 2
        // reads 2-65.
        line += FormatGroupedUnsigned(std::uint64_t{run.first} + run.count - 1);
        line += " (";
        line += FormatGroupedUnsigned(run.count);
        line += ResourceText(" 個)");
    }
    line += ": ";
    line += ClusterStateText(state);
    // The owner of the first cluster that shows the cell's state.
    const ClusterOwner owner = m_walk->GetOwner(m_model.FirstClusterShowing(m_grid, cell));
    if (owner.kind == ClusterOwner::kFile) {
        line += ", ";
        line += MapPathText(*m_walk, owner.row);
    } else if (owner.hasGuess) {
        line += ResourceText(", 削除済み: ");
        line += MapPathText(*m_walk, owner.guessRow);
    }
    SetControlText(*this, IDC_MAP_POINTED, line);
    m_picture.SetDescription(line.GetString());
}

// Gives -1 for a cell outside the band, negative numbers included; callers take that as nothing to
// do.
int CMapDlg::RegionOfBandCell(int cell) const
{
    if (cell < 0 || static_cast<std::size_t>(cell) >= m_bandRegions.size())
        return -1;
    return m_bandRegions[static_cast<std::size_t>(cell)];
}

void CMapDlg::NameRegion(int cell)
{
    const int index = RegionOfBandCell(cell);
    // Unlike NameCell, this leaves the earlier text standing when there is no region.
    if (index < 0)
        return;
    const PictureRegion& region = m_model.GetBand()[static_cast<std::size_t>(index)];
    CString line = RegionText(region.region);
    line += ": 0x";
    line += FormatAddress(region.region.extent.pos);
    line += " +";
    line += FormatGrouped(region.region.extent.size);
    line += ResourceText(" バイト");
    if (region.unreadable)
        line += ResourceText(", mapfile で読めない部分あり");
    SetControlText(*this, IDC_MAP_POINTED, line);
    m_band.SetDescription(line.GetString());
}

void CMapDlg::OnPicturePointed(NMHDR* header, LRESULT* /*result*/)
{
    NameCell(reinterpret_cast<NMPICTURE*>(header)->cell);
}

void CMapDlg::OnPictureActivated(NMHDR* header, LRESULT* /*result*/)
{
    const int cell = reinterpret_cast<NMPICTURE*>(header)->cell;
    const ClusterRun run = m_grid.ClustersOf(cell);
    if (run.count == 0)
        return;
    // Goes to the first cluster of the cell, and tells the owner whether the cell is drawn as a
    // folder.
    m_owner.ShowCluster(run.first, m_grid.cells[static_cast<std::size_t>(cell)] == ClusterState::kFolder);
}

void CMapDlg::OnPictureResized(NMHDR* /*header*/, LRESULT* /*result*/)
{
    // The model does not depend on the window's size, so fitting it again is enough and nothing is
    // read from the disk.
    Draw();
}

void CMapDlg::OnBandPointed(NMHDR* header, LRESULT* /*result*/)
{
    NameRegion(reinterpret_cast<NMPICTURE*>(header)->cell);
}

void CMapDlg::OnBandActivated(NMHDR* header, LRESULT* /*result*/)
{
    const int index = RegionOfBandCell(reinterpret_cast<NMPICTURE*>(header)->cell);
    if (index >= 0)
        m_owner.ShowHit(m_model.GetBand()[static_cast<std::size_t>(index)].region.extent.pos, 0);
}

void CMapDlg::OnPageShown(std::int64_t address)
{
    m_pageAddress = address;
    if (IsOpen())
        ShowMarks();
}

void CMapDlg::OnVolumeChanged()
{
    // These values belong to the volume just left and are dropped even when no window is open. For
    // the addresses -1 means none, since 0 is a real address; for the cluster 0 does.
    m_walk = nullptr;
    m_source.reset();
    m_pageAddress = -1;
    m_hasChosenRow = false;
    m_findingCluster = 0;
    m_findingAddress = -1;
    m_model.Clear();
    // The new volume's clusters, walked afresh.
    if (IsOpen())
        Fill();
}

void CMapDlg::OnMapfileChanged()
{
    if (IsOpen())
        Build();
}

void CMapDlg::OnFileChosen(std::uint32_t row)
{
    m_hasChosenRow = true;
    m_chosenRow = row;
    if (IsOpen())
        ShowMarks();
}

// A known cluster is preferred; the address serves for findings outside the clusters.
void CMapDlg::OnFindingChosen(std::int64_t address, bool hasCluster, std::uint32_t cluster)
{
    if (hasCluster)
        MarkFinding(cluster);
    else
        MarkAddress(address);
}

void CMapDlg::MarkFinding(std::uint32_t cluster)
{
    m_findingCluster = cluster;
    m_findingAddress = -1;
    if (IsOpen())
        ShowMarks();
}

void CMapDlg::MarkAddress(std::int64_t address)
{
    std::uint32_t cluster = 0;
    // Turns the address into its cluster where the model knows one. Otherwise the address itself
    // is kept, and ShowMarks looks it up again at each redraw.
    m_findingCluster = m_model.ClusterOfAddress(address, cluster) ? cluster : 0;
    m_findingAddress = m_findingCluster == 0 ? address : -1;
    if (IsOpen())
        ShowMarks();
}

void CMapDlg::SetStatus(const CString& text)
{
    SetControlText(*this, IDC_MAP_STATUS, text);
}
