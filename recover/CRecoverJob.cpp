#include "CRecoverJob.h"

#include <algorithm>
#include <cstring>

#include "BoundedPath.h"
#include "SafeNames.h"
#include "platform/text/CodePage.h"

namespace {

// A step ends after this many bytes, or this many files begun.
constexpr std::uint64_t kStepBytes = std::uint64_t{8} << 20;
constexpr std::uint64_t kStepFiles = 64;
// Reading ahead bridges at most this much that no planned file needs (the
// slack of a last cluster, a short folder between files).
constexpr std::int64_t kLongestGap = 64 * 1024;

// `length` bytes of `storage`, aligned as unbuffered reads want memory (to
// the sector, 4096 bytes at most): aligned, the device layer may read
// straight into it instead of copying. The storage only grows.
std::span<std::uint8_t> AlignedSpan(std::vector<std::uint8_t>& storage, std::size_t length)
{
    constexpr std::size_t kAlignment = 4096;
    if (storage.size() < length + kAlignment)
        storage.resize(length + kAlignment);
    const auto at = reinterpret_cast<std::uintptr_t>(storage.data());
    return {storage.data() + (kAlignment - at % kAlignment) % kAlignment, length};
}

}  // namespace

CRecoverJob::CRecoverJob() = default;
CRecoverJob::~CRecoverJob() = default;

void CRecoverJob::Start(CWalkSource& source, std::vector<FilePlan> plans, IRecoverDestination& destination,
                        const CMapfile* badAreas)
{
    m_source = &source;
    m_destination = &destination;
    m_badAreas = badAreas;
    m_reader = std::make_unique<CVolumeReader>(source);
    m_plans = std::move(plans);
    m_saved.clear();
    m_saved.reserve(m_plans.size());
    m_madeFolder.clear();
    m_entered.clear();
    m_levelOf.assign(m_plans.size(), 0);
    m_reads.clear();
    m_ahead = {};
    m_next = 0;
    m_fileOpen = false;
    m_stopped = false;
    m_progress = {};
    m_progress.filesTotal = m_plans.size();
    for (const FilePlan& plan : m_plans)
        m_progress.bytesTotal += plan.size;
    m_state = State::kRunning;
}

void CRecoverJob::Stop()
{
    if (m_state != State::kRunning)
        return;
    if (m_fileOpen)
        EndFile(true);
    std::string error;
    GoTo(kNoParentPlan, error);
    m_stopped = true;
    m_state = State::kDone;
}

RecoverProgress CRecoverJob::GetProgress() const
{
    RecoverProgress progress = m_progress;
    progress.done = m_state != State::kRunning;
    progress.stopped = m_stopped;
    return progress;
}

bool CRecoverJob::Step()
{
    if (m_state != State::kRunning)
        return false;
    const std::uint64_t bytesAtStart = m_progress.bytesDone;
    std::uint64_t files = 0;
    while (m_progress.bytesDone - bytesAtStart < kStepBytes && files < kStepFiles) {
        // A stop during a read of this step ended the job there.
        if (m_state != State::kRunning)
            return false;
        if (m_fileOpen) {
            CopyChunk();
            continue;
        }
        if (m_next >= m_plans.size()) {
            // The report goes to the top.
            std::string error;
            GoTo(kNoParentPlan, error);
            m_state = State::kDone;
            return false;
        }
        BeginFile();
        ++files;
    }
    return true;
}

void CRecoverJob::BeginFile()
{
    FilePlan& plan = m_plans[m_next++];
    SavedFile& saved = m_saved.emplace_back();
    saved.path = MultiByteToUtf8(plan.path);
    saved.pathElided = plan.pathElided;
    if (plan.parent != kNoParentPlan && plan.parent < m_saved.size() - 1) {
        // Joined from its folder's, bounded: a tree N deep costs N names.
        const SavedFile& folder = m_saved[plan.parent];
        saved.target = JoinBounded(folder.target, folder.targetElided, plan.name, saved.targetElided);
    } else {
        plan.parent = kNoParentPlan;
        saved.target = plan.target;
    }
    // What the report needs is in the record now; its children join from it.
    plan.path = std::string();
    plan.target = std::string();
    saved.nameChange = plan.nameChange;
    saved.directory = plan.directory;
    saved.way = plan.way;
    saved.guessed = plan.guessed;
    saved.size = plan.size;
    saved.runs = plan.runs;
    if (saved.target.empty() && !saved.directory) {
        saved.error = "no name to save it under";
    } else if (!saved.target.empty() && OpenTarget(saved, plan)) {
        m_fileOpen = true;
        m_run = 0;
        m_runOffset = 0;
        m_hash.Reset();
        m_writeFailed = false;
        m_writeError.clear();
        return;
    } else if (saved.target.empty()) {
        saved.complete = true;  // the destination itself
    }
    ++m_progress.filesDone;
    m_progress.bytesDone += saved.directory || saved.skipped || !saved.error.empty() ? plan.size : 0;
}

void CRecoverJob::NoteRead(std::int64_t address, std::int64_t length, bool readable)
{
    if (length <= 0)
        return;
    const MapfileStatus status = readable ? MapfileStatus::kFinished : MapfileStatus::kBadSector;
    if (!m_reads.empty() && m_reads.back().status == status && m_reads.back().End() == address) {
        m_reads.back().size += length;
        return;
    }
    m_reads.push_back({address, length, status});
}

void CRecoverJob::NoteUnreadable(SavedFile& saved, std::int64_t address, std::int64_t length)
{
    if (length <= 0)
        return;
    saved.unreadableBytes += static_cast<std::uint64_t>(length);
    m_progress.unreadableBytes += static_cast<std::uint64_t>(length);
    if (!saved.unreadable.empty() && saved.unreadable.back().address + saved.unreadable.back().length == address &&
        address != kNoAddress) {
        saved.unreadable.back().length += length;
        return;
    }
    saved.unreadable.push_back({address, length, true});
}

bool CRecoverJob::ReadAhead(std::int64_t address, std::size_t length)
{
    const std::uint32_t sectorSize = m_source->GetBytesPerSector();
    const auto chunk = static_cast<std::int64_t>(kChunkBytes);
    // Small files are read ahead in bigger pieces than a chunk: an
    // unbuffered read costs its round trip to the drive however small it is.
    const std::int64_t reach = 4 * chunk;
    // With bad areas given, only what they mark read is read: no more.
    if (m_badAreas != nullptr || sectorSize == 0 || static_cast<std::int64_t>(length) * 2 > chunk)
        return false;
    // The stretch from this read on that the next planned runs continue.
    std::int64_t end = address + static_cast<std::int64_t>(length);
    std::size_t plan = m_next - 1;
    std::size_t run = m_run + 1;
    for (int looked = 0; plan < m_plans.size() && looked < 4096; ++looked) {
        if (run >= m_plans[plan].runs.size()) {
            ++plan;
            run = 0;
            continue;
        }
        const DriveRun& next = m_plans[plan].runs[run];
        if (next.zeros) {
            ++run;
            continue;
        }
        if (next.address < end || next.address - end > kLongestGap || next.address + next.length - address > reach)
            break;
        end = next.address + next.length;
        ++run;
    }
    const std::int64_t start = address - address % sectorSize;
    end = std::min(end + (sectorSize - end % sectorSize) % sectorSize, m_source->GetDriveBytes());
    if (end - start <= static_cast<std::int64_t>(length) + sectorSize || end <= address + static_cast<std::int64_t>(length))
        return false;
    m_ahead = AlignedSpan(m_aheadStorage, static_cast<std::size_t>(end - start));
    if (!m_source->ReadSectors(start, static_cast<std::uint32_t>((end - start) / sectorSize), m_ahead.data())) {
        m_ahead = {};
        return false;
    }
    m_aheadStart = start;
    return true;
}

std::size_t CRecoverJob::ReadRange(std::int64_t address, std::size_t length, std::uint8_t* out, SavedFile& saved)
{
    const std::uint32_t sectorSize = m_source->GetBytesPerSector();
    const std::int64_t driveBytes = m_source->GetDriveBytes();
    const auto length64 = static_cast<std::int64_t>(length);
    const auto inAhead = [&] {
        return !m_ahead.empty() && address >= m_aheadStart &&
               address + length64 <= m_aheadStart + static_cast<std::int64_t>(m_ahead.size());
    };
    if (inAhead() || (ReadAhead(address, length) && inAhead())) {
        std::memcpy(out, m_ahead.data() + (address - m_aheadStart), length);
        NoteRead(address, length64, true);
        return length;
    }
    // Whole sectors inside the drive: one call, straight into the buffer.
    if (sectorSize > 0 && address % sectorSize == 0 && length % sectorSize == 0 && address + length64 <= driveBytes &&
        m_source->ReadSectors(address, static_cast<std::uint32_t>(length / sectorSize), out)) {
        NoteRead(address, length64, true);
        return length;
    }
    // A read given up by a stop tells nothing about the medium: none of it
    // counts, as read or as unreadable.
    if (m_source->IsStopping())
        return 0;
    // Else sector by sector where it fails: a failed sector reads as zeros,
    // never as what the buffer held before.
    m_reader->Read(address, length, out);
    if (sectorSize == 0) {
        std::memset(out, 0, length);
        NoteUnreadable(saved, address, length64);
        return length;
    }
    const std::int64_t firstSector = address - address % sectorSize;
    for (std::int64_t sector = firstSector; sector < address + length64; sector += sectorSize) {
        const std::int64_t from = std::max(sector, address);
        const std::int64_t to = std::min(sector + sectorSize, address + length64);
        const auto index = static_cast<std::size_t>(from - address);
        const bool readable = m_reader->WasReadable(index, static_cast<std::size_t>(to - from));
        // Stopped here: the bytes end with the last sector that was read.
        if (!readable && m_source->IsStopping())
            return index;
        if (!readable) {
            std::memset(out + index, 0, static_cast<std::size_t>(to - from));
            NoteUnreadable(saved, from, to - from);
        }
        NoteRead(from, to - from, readable);
    }
    return length;
}

void CRecoverJob::CopyChunk()
{
    SavedFile& saved = m_saved.back();
    const FilePlan& plan = m_plans[m_next - 1];
    if (m_run >= plan.runs.size()) {
        EndFile(false);
        return;
    }
    const DriveRun& run = plan.runs[m_run];
    if (run.length <= m_runOffset) {
        ++m_run;
        m_runOffset = 0;
        return;
    }
    const auto length = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kChunkBytes), run.length - m_runOffset));
    const std::int64_t address = run.address + m_runOffset;
    const std::span<std::uint8_t> buffer = NextBuffer(length);
    std::size_t got = length;  // less when a stop gave up a read
    if (run.zeros) {
        std::memset(buffer.data(), 0, length);
        // No cluster holds a cut-short tail: those bytes are missing.
        if (run.address == kNoAddress)
            NoteUnreadable(saved, kNoAddress, static_cast<std::int64_t>(length));
    } else if (m_badAreas != nullptr) {
        // Only what ddrescue read is read again; the rest is zeros and listed.
        for (std::size_t at = 0; at < length;) {
            const std::int64_t pos = address + static_cast<std::int64_t>(at);
            std::size_t block = 0;
            std::size_t piece = length - at;
            const bool found = m_badAreas->FindBlock(pos, block);
            if (found)
                piece = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(piece), m_badAreas->GetBlocks()[block].End() - pos));
            else if (pos < m_badAreas->GetBegin())
                piece = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(piece), m_badAreas->GetBegin() - pos));
            if (found && m_badAreas->GetBlocks()[block].status == MapfileStatus::kFinished) {
                const std::size_t read = ReadRange(pos, piece, buffer.data() + at, saved);
                if (read < piece) {
                    got = at + read;
                    break;
                }
            } else {
                std::memset(buffer.data() + at, 0, piece);
                NoteUnreadable(saved, pos, static_cast<std::int64_t>(piece));
            }
            at += piece;
        }
    } else {
        got = ReadRange(address, length, buffer.data(), saved);
    }
    if (m_writeFailed) {
        EndFile(false);
        return;
    }
    if (got < length) {
        // The user stopped the save in the middle of this read: what was read
        // before it is kept, nothing after it is written, and the job ends.
        if (got > 0) {
            Hand(buffer.first(got));
            m_progress.bytesDone += got;
        }
        Stop();
        return;
    }
    Hand(buffer);
    m_progress.bytesDone += length;
    m_runOffset += static_cast<std::int64_t>(length);
    if (m_runOffset >= run.length) {
        ++m_run;
        m_runOffset = 0;
    }
}

std::span<std::uint8_t> CRecoverJob::NextBuffer(std::size_t length)
{
    // Each buffer is made at its full size once, so it never moves while a
    // thread still hashes or writes the piece handed over in it.
    std::vector<std::uint8_t>& storage = m_buffers[m_which];
    m_which = 1 - m_which;
    return AlignedSpan(storage, kChunkBytes).first(std::min(length, kChunkBytes));
}

void CRecoverJob::Hand(std::span<const std::uint8_t> buffer)
{
    // Handing a small piece over costs more than hashing and writing it here.
    constexpr std::size_t kLeastHandedOver = 256 * 1024;
    const auto write = [this, buffer] {
        if (!m_writeFailed && !m_destination->Write(buffer, m_writeError))
            m_writeFailed = true;
    };
    if (buffer.size() < kLeastHandedOver) {
        m_hashing.Wait();
        m_writing.Wait();
        m_hash.Update(buffer);
        write();
        return;
    }
    m_hashing.Post([this, buffer] { m_hash.Update(buffer); });
    m_writing.Post(write);
}

void CRecoverJob::EndFile(bool stopped)
{
    SavedFile& saved = m_saved.back();
    const FilePlan& plan = m_plans[m_next - 1];
    m_fileOpen = false;
    m_hashing.Wait();
    m_writing.Wait();
    if (m_writeFailed && saved.error.empty())
        saved.error = m_writeError;
    saved.sha256 = m_hash.FinishHex();
    std::string error;
    if (!m_destination->CloseFile(plan.writeTime, plan.hasWriteTime, error) && saved.error.empty())
        saved.error = error;
    saved.stopped = stopped;
    saved.complete = !stopped && saved.error.empty() && saved.unreadableBytes == 0 && !plan.cutShort;
    ++m_progress.filesDone;
}
