// The map window's mapfiles: one opened and laid over the picture, the
// places its bad areas hit, and a domain mapfile saved for ddrescue.
#include <memory>
#include <string>

#include "CMapDlg.h"
#include "CVolumeFiles.h"
#include "FileRowText.h"
#include "Formatting.h"
#include "MapText.h"
#include "ResourceIds.h"
#include "disk/CRawDisk.h"
#include "files/CFileWalk.h"
#include "mapfile/DomainMapfile.h"
#include "mapfile/MapfileFile.h"
#include "mapfile/MapfileWriter.h"
#include "platform/dialog/CFileDialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"
#include "recover/SafeDestination.h"
#include "recover/UserRights.h"

namespace {

void Refuse(const CString& text)
{
    AfxMessageBox(text.GetString(), MB_OK | MB_ICONERROR);
}

// Three cases, so that the result can be opened as a folder: "a.map" gives ".", "/a.map" gives "/"
// and not an empty string, "/tmp/a.map" gives "/tmp".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// Asks for a file, parses it, and hands it to the main window through SetMapfile; a cancelled
// chooser or a failed read returns before that call. The picture and the list are not touched
// here.
void CMapDlg::OnOpenMapfile()
{
    CFileDialog chooser(CFileDialog::Kind::kOpenFile, this);
    chooser.SetTitle(ResourceText("mapfile を開く"));
    if (chooser.DoModal() != IDOK)
        return;
    const std::string& path = chooser.GetPath();
    // Read into a mapfile of its own: a refused file leaves the one laid
    // over the drive as it was.
    auto mapfile = std::make_shared<CMapfile>();
    MapfileError error;
    if (!ReadMapfileFile(path, *mapfile, error)) {
        // A line number above 0 means the text itself was refused, and the message names that
        // line; otherwise the file could not be read and only the reason is given.
        CString line = ResourceText(error.line > 0 ? "mapfile ではありません: " : "mapfile を読めません: ");
        line += ShowControls(path);
        line += "\n";
        if (error.line > 0) {
            line += CString::Format("%I64u", static_cast<std::uint64_t>(error.line));
            line += ResourceText(" 行目: ");
        }
        line += ShowControls(error.message);
        Refuse(line);
        return;
    }
    // Only the last part of the path goes along as the mapfile's name: "/tmp/a.map" gives "a.map".
    const std::size_t slash = path.rfind('/');
    m_owner.SetMapfile(std::move(mapfile), slash == std::string::npos ? path : path.substr(slash + 1));
}

// Rebuilds the list from nothing. Without a complete walk or without a mapfile it stays empty, so
// rows of an earlier mapfile never remain.
void CMapDlg::ShowAffected()
{
    m_affectedList = AffectedList{};
    const CMapfile* mapfile = m_owner.GetVolumeFiles().GetMapfile();
    if (m_walk != nullptr && mapfile != nullptr)
        AffectedFiles(*m_walk, m_owner.GetDisk().GetVolumeFacts(), *mapfile, m_affectedList);
    // Index -1 addresses every row. A selection kept from the former list would now stand on an
    // unrelated item.
    m_affected.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // The control gets only the number of rows; OnAffectedDispInfo supplies the texts from
    // m_affectedList, so the two must change together. The redraw matters when the count is the
    // same but the items differ.
    m_affected.SetItemCountEx(static_cast<int>(m_affectedList.items.size()));
    m_affected.Invalidate();
}

CString CMapDlg::AffectedCell(const AffectedItem& item, int column) const
{
    switch (column) {
    case 0:
        if (item.isRegion)
            return RegionText(item.region);
        // An item that is not a region refers to a row of the walk. The path is looked up at each
        // request, so a missing walk or a row past its end gives an empty cell.
        return m_walk != nullptr && item.row < m_walk->GetRowCount() ? MapPathText(*m_walk, item.row) : CString();
    case 1: return FormatGrouped(item.bytes);
    case 2: return AffectedRunsText(m_affectedList, item);
    default: return CString();
    }
}

// Answers the list's request for one cell's text. An index outside the present list gets an empty
// text.
void CMapDlg::OnAffectedDispInfo(NMHDR* header, LRESULT* /*result*/)
{
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    const int item = info->item.iItem;
    if (item < 0 || static_cast<std::size_t>(item) >= m_affectedList.items.size())
        m_cell.Empty();
    else
        m_cell = AffectedCell(m_affectedList.items[static_cast<std::size_t>(item)], info->item.iSubItem);
    // The list receives a pointer, not a copy, so the text must outlive this call: it stays in
    // m_cell until the next request overwrites it. A local CString would leave the pointer
    // dangling.
    info->item.pszText = const_cast<char*>(m_cell.GetString());
}

void CMapDlg::OnAffectedActivated(NMHDR* header, LRESULT* /*result*/)
{
    const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (item < 0 || static_cast<std::size_t>(item) >= m_affectedList.items.size())
        return;
    const std::span<const AffectedRun> runs = m_affectedList.GetRuns(m_affectedList.items[static_cast<std::size_t>(item)]);
    // An item may cover several runs; the main window is sent to the first one only. An item
    // without runs does nothing.
    if (!runs.empty())
        m_owner.ShowHit(runs.front().pos, static_cast<std::size_t>(runs.front().size));
}

// Needs the complete walk, and builds the domain before asking for a path, so the user is not
// asked to name a file that cannot be made. Either failure just beeps.
void CMapDlg::OnSaveDomain()
{
    if (m_walk == nullptr) {
        MessageBeep(MB_OK);
        return;
    }
    // Only the second entry of the box means the used clusters; any other selection, none
    // included, falls back to metadata. The same stage then picks the suggested name and the note
    // in the file.
    const DomainStage stage = m_stage.GetCurSel() == 1 ? DomainStage::kUsed : DomainStage::kMetadata;
    CMapfile domain;
    if (!DomainMapfile(*m_walk, m_owner.GetDisk().GetVolumeFacts(), stage, domain)) {
        MessageBeep(MB_OK);
        return;
    }
    CFileDialog chooser(CFileDialog::Kind::kSaveFile, this);
    chooser.SetTitle(ResourceText("ドメイン mapfile を保存"));
    chooser.SetInitialPath(stage == DomainStage::kUsed ? "domain-used.map" : "domain-metadata.map");
    if (chooser.DoModal() != IDOK)
        return;
    const char* note = stage == DomainStage::kUsed ? "domain mapfile: used" : "domain mapfile: metadata";
    // The status line reports success only; WriteChosenFile has already shown its own message for
    // a failure.
    if (WriteChosenFile(chooser.GetPath(), WriteMapfile(domain, note)))
        SetStatus(ResourceText("ドメイン mapfile を保存しました: ") + ShowControls(chooser.GetPath()));
}

// The checks run from the medium to the name to the folder, and nothing is opened or removed until
// the destination is known to lie off the drive being read.
bool CMapDlg::WriteChosenFile(const std::string& path, const std::string& text)
{
    // CheckDestination compares against the drive's path, so without that path the save is refused
    // rather than attempted.
    std::string drivePath;
    if (!CRawDisk::GetDrivePath(m_owner.GetCurrentDrive(), drivePath)) {
        Refuse(ResourceText("読み取り中のドライブの場所が分からないため、保存先がその上にないことを確かめられません。"));
        return false;
    }
    std::string why;
    if (!CheckDestination(path, drivePath, why)) {
        Refuse(ResourceText("読み取り中の媒体には保存できません: ") + ShowControls(why));
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash, such as "/tmp/", leaves an empty name, and "." and ".." name
    // folders; none of them can be a file to write.
    if (name.empty() || name == "." || name == "..") {
        Refuse(ResourceText("ファイルの名前がありません: ") + ShowControls(path));
        return false;
    }
    std::string error;
    std::unique_ptr<IRecoverDestination> destination = OpenUserDestination(FolderOf(path), false, error);
    if (!destination) {
        Refuse(ResourceText("保存先を開けません: ") + ShowControls(error));
        return false;
    }
    if (destination->Exists(name)) {
        const CString question = ShowControls(name) + ResourceText(" は既にあります。置き換えますか?");
        // Declining is the user's own choice, so it returns false without a further message.
        if (AfxMessageBox(question.GetString(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
        if (!destination->Remove(name, error)) {
            Refuse(ResourceText("置き換えられません: ") + ShowControls(error));
            return false;
        }
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The chain stops at the first step that fails, so `error` holds that step's reason. Closing
    // counts as part of the save: the result is true only once it too succeeds.
    if (!destination->OpenFile(name, error) || !destination->Write({bytes, text.size()}, error) ||
        !destination->CloseFile(0, false, error)) {
        Refuse(ResourceText("保存できません: ") + ShowControls(error));
        return false;
    }
    return true;
}
