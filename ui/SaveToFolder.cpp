#include "SaveToFolder.h"

#include <map>
#include <memory>
#include <utility>

#include "CSaveConflictDlg.h"
#include "CSaveProgressDlg.h"
#include "CVolumeFiles.h"
#include "FileRowText.h"
#include "VolumeView.h"
#include "disk/CFatDisk.h"
#include "disk/CRawDisk.h"
#include "files/CDiskWalkSource.h"
#include "platform/dialog/MessageBox.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WinTypes.h"
#include "platform/text/CodePage.h"
#include "recover/CRecoverJob.h"
#include "recover/CRecoverPlanner.h"
#include "recover/RecoverSource.h"
#include "recover/SafeDestination.h"
#include "recover/UserRights.h"

namespace {

using Conflict = IRecoverDestination::Conflict;

// A name or a message from the file system or the engine (UTF-8) as a
// window shows it: code page 932, control characters visible.
CString Shown(const std::string& utf8)
{
    return ShowControls(Utf8ToMultiByte(utf8));
}

void Refuse(const CString& text)
{
    CString line = text;
    line += ResourceText("\n何も保存していません。");
    AfxMessageBox(line.GetString(), MB_OK | MB_ICONERROR);
}

// Asks about each target that exists before the job writes anything, so
// that no question comes up in the middle of a save (when the input of the
// other windows is held). False when the user gave the save up.
bool AskAboutExistingNames(CWnd& owner, IRecoverDestination& destination, const std::vector<FilePlan>& plans,
                           std::map<std::string, Conflict>& answers)
{
    bool forAll = false;
    Conflict all = Conflict::kKeepBoth;
    for (const FilePlan& plan : plans) {
        // A target left empty lies too deep to name whole; the job asks for it.
        if (plan.directory || plan.target.empty() || answers.contains(plan.target) || !destination.Exists(plan.target))
            continue;
        if (forAll) {
            answers[plan.target] = all;
            continue;
        }
        CSaveConflictDlg question(Shown(plan.target), &owner);
        if (question.DoModal() != IDOK)
            return false;
        answers[plan.target] = question.GetAnswer();
        if (question.AppliesToAll()) {
            forAll = true;
            all = question.GetAnswer();
        }
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

CString ClosingLine(const std::vector<SavedFile>& saved, bool stoppedByUser, const std::string& report)
{
    std::uint64_t files = 0;
    std::uint64_t incomplete = 0;
    std::uint64_t guessed = 0;
    std::uint64_t skipped = 0;
    std::uint64_t failed = 0;
    for (const SavedFile& file : saved) {
        if (file.directory)
            continue;
        // The file a stop cut short is kept, incomplete, not failed.
        if (file.skipped) {
            ++skipped;
        } else if (!file.error.empty() && !file.stopped) {
            ++failed;
        } else {
            ++files;
            incomplete += file.complete ? 0 : 1;
            guessed += file.guessed ? 1 : 0;
        }
    }
    CString line = stoppedByUser ? ResourceText("中止しました。") : CString();
    line += CString::Format("%I64u ", files);
    line += ResourceText("個のファイルを保存しました（不完全 ");
    line += CString::Format("%I64u", incomplete);
    line += ResourceText("、推測 ");
    line += CString::Format("%I64u", guessed);
    line += ResourceText("、スキップ ");
    line += CString::Format("%I64u", skipped);
    line += ResourceText("、失敗 ");
    line += CString::Format("%I64u", failed);
    line += ResourceText("）。");
    if (report.empty()) {
        line += ResourceText("報告は書けませんでした。");
    } else {
        line += ResourceText("報告: ");
        line += Shown(report);
    }
    return line;
}

// Rows of the files window's walk to plan in the progress window.
struct RowsToPlan {
    CFileWalk* walk = nullptr;
    const std::vector<std::uint32_t>* rows = nullptr;
};

bool Save(CWnd& owner, IVolumeView& view, std::vector<FilePlan> plans, const RowsToPlan& toPlan,
          const std::string& chosen, bool chosenIsFile)
{
    if ((plans.empty() && toPlan.walk == nullptr) || chosen.empty())
        return false;
    std::string drivePath;
    if (!CRawDisk::GetDrivePath(view.GetCurrentDrive(), drivePath)) {
        Refuse(ResourceText("読み取り中のドライブの場所が分からないため、保存先がその上にないことを確かめられません。"));
        return false;
    }
    std::string why;
    if (!CheckDestination(chosen, drivePath, why)) {
        Refuse(ResourceText("読み取り中の媒体には保存できません: ") + Shown(why));
        return false;
    }
    const std::string folder = chosenIsFile ? FolderOf(chosen) : chosen;
    if (chosenIsFile && !plans.empty())
        plans.front().target = chosen.substr(chosen.rfind('/') + 1);
    std::string error;
    std::unique_ptr<IRecoverDestination> destination = OpenUserDestination(folder, false, error);
    if (!destination) {
        Refuse(ResourceText("保存先を開けません: ") + Shown(error));
        return false;
    }
    const VolumeFacts facts = view.GetDisk().GetVolumeFacts();
    CDiskWalkSource source(view.GetDisk());
    CSaveProgressDlg window(&owner);
    if (toPlan.walk != nullptr) {
        // A big tree takes a while to plan: in the progress window, with 中止.
        if (!window.Create(&owner))
            return false;
        CRecoverPlanner planner(*toPlan.walk, source, facts);
        if (!window.Plan(planner, *toPlan.rows, plans)) {
            AfxMessageBox(ResourceText("中止しました。何も保存していません。").GetString(), MB_OK | MB_ICONINFORMATION);
            return false;
        }
        if (plans.empty()) {
            MessageBeep(MB_OK);
            return false;
        }
    }
    std::map<std::string, Conflict> answers;
    if (!AskAboutExistingNames(owner, *destination, plans, answers))
        return false;

    if (toPlan.walk == nullptr && !window.Create(&owner))
        return false;
    CRecoverJob job;
    // Each answer holds once: a second file of this save with the same name
    // keeps both rather than replacing what the save itself just wrote.
    job.onConflict = [&answers](const std::string& target) {
        const auto it = answers.find(target);
        if (it == answers.end())
            return Conflict::kKeepBoth;
        const Conflict answer = it->second;
        answers.erase(it);
        return answer;
    };
    job.Start(source, std::move(plans), *destination, view.GetVolumeFiles().GetMapfile());
    const bool finished = window.Run(job);
    std::string reportName;
    const RecoverSource described =
        DescribeSource(drivePath, facts.drive.diskSize, facts.start.valid ? facts.start.offset : 0);
    const bool reported = job.WriteReport(*destination, described, error, &reportName);
    const CString line = ClosingLine(job.GetSaved(), !finished, reported ? folder + "/" + reportName : std::string());
    window.ShowResult(line);
    bool clean = finished && reported;
    for (const SavedFile& file : job.GetSaved())
        clean = clean && (file.directory || file.skipped || (file.error.empty() && file.complete && !file.guessed));
    AfxMessageBox(line.GetString(), MB_OK | (clean ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    return true;
}

}  // namespace

bool SaveToFolder(CWnd& owner, IVolumeView& view, std::vector<FilePlan> plans, const std::string& chosen,
                  bool chosenIsFile)
{
    return Save(owner, view, std::move(plans), RowsToPlan{}, chosen, chosenIsFile);
}

bool SaveRowsToFolder(CWnd& owner, IVolumeView& view, CFileWalk& walk, const std::vector<std::uint32_t>& rows,
                      const std::string& chosen)
{
    return Save(owner, view, {}, RowsToPlan{&walk, &rows}, chosen, false);
}
