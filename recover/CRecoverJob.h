#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <atomic>

#include "CBackgroundWork.h"
#include "CSha256.h"
#include "RecoverDestination.h"
#include "FilePlan.h"
#include "RecoverSource.h"
#include "SavedFile.h"
#include "files/CVolumeReader.h"
#include "files/CWalkSource.h"
#include "mapfile/CMapfile.h"

struct RecoverProgress {
    std::uint64_t filesDone = 0;
    std::uint64_t filesTotal = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    std::uint64_t unreadableBytes = 0;
    bool done = false;     // no Step will do more
    bool stopped = false;  // done because Stop was called
};

// Saves planned files into a destination, driven by steps like the file walk:
// each Step reads and writes a bounded amount (a few MiB), so that a window
// shows progress and can stop between any two. Source and destination must
// outlive the job.
//
//     CRecoverJob job;
//     job.onConflict = [](const std::string& path) { return IRecoverDestination::Conflict::kKeepBoth; };
//     job.Start(source, plans, destination, nullptr);
//     while (job.Step()) { /* show job.GetProgress() */ }
//     job.WriteReport(destination, DescribeSource(...), error);
class CRecoverJob {
public:
    CRecoverJob();
    ~CRecoverJob();
    CRecoverJob(const CRecoverJob&) = delete;
    CRecoverJob& operator=(const CRecoverJob&) = delete;

    // `badAreas` may be null; given, only its `+` areas are read: every other
    // byte is written as zeros and listed as unreadable, so that a failing
    // card is not worn by reads that ddrescue already found bad.
    void Start(CWalkSource& source, std::vector<FilePlan> plans, IRecoverDestination& destination,
               const CMapfile* badAreas);
    // Asked when a name exists already; without it, the file keeps both.
    // The window may remember "for all that follow" and answer at once.
    std::function<IRecoverDestination::Conflict(const std::string& relativePath)> onConflict;

    // One bounded piece of work; false once the job is done.
    bool Step();
    // Ends the job where it stands: what was written stays, and the file in
    // progress is closed, marked incomplete and stopped. A stop that gives
    // up a read inside a step (the source says it is stopping) ends the job
    // the same way there: the file ends with the last read that completed,
    // and nothing unread is written or listed as unreadable.
    void Stop();
    RecoverProgress GetProgress() const;

    // One record per plan begun, in plan order.
    const std::vector<SavedFile>& GetSaved() const { return m_saved; }
    // The drive's bytes as this job read them: `+` read, `-` unreadable, `?`
    // not read, from 0 to the drive's end.
    CMapfile GetReadMap() const;
    // Writes "morvane-report.json" and "morvane-reads.mapfile" (GNU ddrescue
    // 1.27 format) at the top of the destination, " (2)" and on when they
    // exist; `reportName` and `mapfileName` say which names were used.
    bool WriteReport(IRecoverDestination& destination, const RecoverSource& source, std::string& error,
                     std::string* reportName = nullptr, std::string* mapfileName = nullptr);

    // The largest read of one call to the source.
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

private:
    enum class State { kIdle, kRunning, kDone };

    void BeginFile();
    bool OpenTarget(SavedFile& saved, const FilePlan& plan);
    bool EnsureFolders(const std::string& target, std::string& error);
    // Makes folder plan `folder` (kNoParentPlan: the destination's top) the
    // destination's current folder: out of the folders entered to the
    // nearest one above it, then into those below, each made on the way.
    // A tree is planned parents first, so from one plan to the next this is
    // a step or two, whatever the depth.
    bool GoTo(std::size_t folder, std::string& error);
    bool Entered(std::size_t plan) const;
    void CopyChunk();
    // How many of the bytes were read before a stop gave the reads up:
    // `length` unless the source is stopping.
    std::size_t ReadRange(std::int64_t address, std::size_t length, std::uint8_t* out, SavedFile& saved);
    bool ReadAhead(std::int64_t address, std::size_t length);
    void NoteRead(std::int64_t address, std::int64_t length, bool readable);
    void NoteUnreadable(SavedFile& saved, std::int64_t address, std::int64_t length);
    // The next of the two buffers, `length` bytes of it (at most kChunkBytes).
    std::span<std::uint8_t> NextBuffer(std::size_t length);
    void Hand(std::span<const std::uint8_t> buffer);
    void EndFile(bool stopped);

    State m_state = State::kIdle;
    bool m_stopped = false;
    CWalkSource* m_source = nullptr;
    IRecoverDestination* m_destination = nullptr;
    const CMapfile* m_badAreas = nullptr;
    std::unique_ptr<CVolumeReader> m_reader;
    std::vector<FilePlan> m_plans;
    std::vector<SavedFile> m_saved;
    std::string m_madeFolder;  // the folders above the last target made, to skip making them again
    // The folder plans the destination has entered, from the top, and per
    // plan its level among them (1 for the first; 0 for none).
    std::vector<std::size_t> m_entered;
    std::vector<std::uint32_t> m_levelOf;

    // The file in progress.
    std::size_t m_next = 0;     // the next plan to begin
    bool m_fileOpen = false;
    std::size_t m_run = 0;
    std::int64_t m_runOffset = 0;
    // Two buffers in turn: one is hashed and written on threads of their
    // own while the next is read. Declared before the threads, which may
    // still use one while they end.
    std::vector<std::uint8_t> m_buffers[2];
    int m_which = 0;
    CSha256 m_hash;
    std::atomic<bool> m_writeFailed = false;
    std::string m_writeError;
    CBackgroundWork m_hashing;
    CBackgroundWork m_writing;

    RecoverProgress m_progress;
    // Read and unreadable byte ranges of the drive, merged when the map is asked for.
    std::vector<MapfileBlock> m_reads;
    // Small files that lie one after another on the drive are read in one
    // piece: the drive bytes m_aheadStart to m_aheadStart + m_ahead.size() - 1,
    // all read.
    std::vector<std::uint8_t> m_aheadStorage;
    std::span<std::uint8_t> m_ahead;
    std::int64_t m_aheadStart = 0;
};
