// The files window's save: the chosen rows into a folder the user names.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "CFileListDlg.h"
#include "CSaveCandidateDlg.h"
#include "ResourceIds.h"
#include "SaveToFolder.h"
#include "disk/CFatDisk.h"
#include "files/CDiskWalkSource.h"
#include "platform/dialog/CFileDialog.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"
#include "recover/RecoverPlan.h"

namespace {

// The path in the chooser's title: the name whole, its folders cut first.
constexpr std::size_t kTitlePathBytes = 60;
// The owner line's bytes, as the files window fills it.
constexpr int kOwnerLineBytes = 76;

std::string WorkingFolder()
{
    char folder[PATH_MAX];
    return ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string("/");
}

// Whether `row` lies below one of the rows marked in `chosen`: its folder
// then saves it already. The root is its own parent.
bool BelowAChosenRow(const CFileWalk& walk, std::uint32_t row, const std::vector<std::uint8_t>& chosen)
{
    std::uint32_t at = row;
    for (std::size_t steps = 0; steps < walk.GetRowCount(); ++steps) {
        const std::uint32_t parent = walk.GetRow(at).parent;
        if (parent == at)
            return false;
        if (chosen[parent] != 0)
            return true;
        at = parent;
    }
    return false;
}

}  // namespace

void CFileListDlg::ShowCandidateOf(std::uint32_t row)
{
    const FileRow& file = m_walk->GetRow(row);
    // Only FAT32 keeps a high word that deletion clears.
    if (!file.IsDeleted() || file.IsDirectory() || m_walk->GetGeometry().fatType != kFatType32)
        return;
    CDiskWalkSource source(m_owner.GetDisk());
    FilePlan plan;
    if (!PlanRow(*m_walk, row, source, m_owner.GetDisk().GetVolumeFacts(), plan) || plan.candidates.size() < 2 ||
        plan.chosenCandidate >= plan.candidates.size())
        return;
    CString after = ResourceText(" の先頭クラスタは ");
    after += CString::Format("%u", plan.candidates[plan.chosenCandidate].firstCluster);
    after += ResourceText("（候補 ");
    after += CString::Format("%u", static_cast<unsigned>(plan.candidates.size()));
    after += ResourceText(" 個、保存で選べます）");
    CString line = ResourceText("削除: ");
    line += PathShown(row, static_cast<std::size_t>(std::max(kOwnerLineBytes - line.GetLength() - after.GetLength(), 8)));
    line += after;
    if (CWnd* owner = GetDlgItem(IDC_FILE_OWNER))
        owner->SetWindowText(line);
}

std::vector<std::uint32_t> CFileListDlg::RowsToSave(bool& selectedOnly) const
{
    std::vector<std::uint32_t> rows;
    for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED))
        if (static_cast<std::size_t>(item) < m_shown.size())
            rows.push_back(m_shown[static_cast<std::size_t>(item)]);
    selectedOnly = !rows.empty();
    if (rows.empty())
        rows = m_shown;
    std::vector<std::uint8_t> chosen(m_walk->GetRowCount(), 0);
    for (const std::uint32_t row : rows)
        chosen[row] = 1;
    std::vector<std::uint32_t> kept;
    for (const std::uint32_t row : rows)
        if (!BelowAChosenRow(*m_walk, row, chosen))
            kept.push_back(row);
    return kept;
}

void CFileListDlg::Save()
{
    if (m_walking || m_walk == nullptr || !IsOpen()) {
        MessageBeep(MB_OK);
        return;
    }
    bool selectedOnly = false;
    const std::vector<std::uint32_t> rows = RowsToSave(selectedOnly);
    if (rows.empty()) {
        MessageBeep(MB_OK);
        return;
    }
    CDiskWalkSource source(m_owner.GetDisk());
    const VolumeFacts facts = m_owner.GetDisk().GetVolumeFacts();
    std::vector<FilePlan> plans;
    if (rows.size() == 1 && !m_walk->GetRow(rows.front()).IsDirectory()) {
        // One file: a deleted FAT32 file whose high cluster word was cleared
        // shows the first cluster its bytes would come from, and the user
        // may take another of the candidates.
        FilePlan plan;
        if (!PlanRow(*m_walk, rows.front(), source, facts, plan)) {
            MessageBeep(MB_OK);
            return;
        }
        if (plan.candidates.size() > 1) {
            CSaveCandidateDlg candidates(plan, this);
            if (candidates.DoModal() != IDOK)
                return;
            if (candidates.GetChosen() != plan.chosenCandidate &&
                !PlanRow(*m_walk, rows.front(), source, facts, plan, candidates.GetChosen()))
                return;
        }
        // A file chosen alone goes into the folder named, not below the
        // folders it lies in on the card.
        plan.target = plan.target.substr(plan.target.rfind('/') + 1);
        plans.push_back(std::move(plan));
    }
    // Folders and several rows are planned once the folder is chosen, in
    // the progress window, since a big tree takes a while.
    const bool planLater = plans.empty();

    // The title says what is saved before anything is.
    CString title;
    if (rows.size() == 1) {
        title = ResourceText("「");
        title += PathShown(rows.front(), kTitlePathBytes);
        title += ResourceText("」を保存するフォルダ");
    } else {
        title = ResourceText(selectedOnly ? "選択した " : "表示中の ");
        title += CString::Format("%I64u", static_cast<std::uint64_t>(rows.size()));
        title += ResourceText(" 行を保存するフォルダ");
    }
    CFileDialog chooser(CFileDialog::Kind::kFolder, this);
    chooser.SetTitle(title);
    chooser.SetInitialPath(WorkingFolder());
    if (chooser.DoModal() != IDOK)
        return;
    if (planLater)
        SaveRowsToFolder(*this, m_owner, *m_walk, rows, chooser.GetPath());
    else
        SaveToFolder(*this, m_owner, std::move(plans), chooser.GetPath(), false);
}
