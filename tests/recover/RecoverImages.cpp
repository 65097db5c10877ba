/*
 * Turns a walked image's rows into saved files held in memory, fetches other tools' copies and
 * digests of the same data for comparison, and patches single fields in image files. SaveRow and
 * SaveTree plan first and pass the plans to SaveAll, which drives a CRecoverJob to its end. The
 * image helpers share no state: they read the whole image from its path and the patching ones
 * write back to it. After a change to an exFAT set, the offset and entry count from FindExFatSet
 * are what FixExFatSetChecksum needs.
 */
#include "RecoverImages.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "inspect/ExFatChecksum.h"
#include "recover/CRecoverJob.h"
#include "tests/support/ExFatEntrySet.h"
#include "tests/support/ImageTools.h"

namespace recoverimages {

using exfatimages::Le;
using exfatimages::PutLe;

SavedRow SaveRow(walkimages::ImageWalk& walked, long row, std::size_t candidate, const CMapfile* badAreas)
{
    SavedRow out;
    // A negative row, like one PlanRow turns down, comes back with planned false and nothing
    // saved.
    if (row < 0)
        return out;
    const VolumeFacts facts = walked.Disk().GetVolumeFacts();
    out.planned = PlanRow(walked.Walk(), static_cast<std::uint32_t>(row), walked.Source(), facts, out.plan, candidate);
    if (!out.planned)
        return out;
    CMemoryDestination destination;
    const std::vector<SavedFile> saved = SaveAll(walked.Source(), {out.plan}, destination, badAreas);
    if (!saved.empty())
        out.saved = saved.front();
    // The target the job reports is looked up first; the planned one serves only when the job
    // reported none.
    const auto file = destination.GetFiles().find(out.saved.target.empty() ? out.plan.target : out.saved.target);
    if (file != destination.GetFiles().end()) {
        out.bytes = file->second.bytes;
        out.writeTime = file->second.writeTime;
        out.hasWriteTime = file->second.hasWriteTime;
    }
    return out;
}

std::vector<SavedFile> SaveAll(CWalkSource& source, const std::vector<FilePlan>& plans,
                               CMemoryDestination& destination, const CMapfile* badAreas)
{
    CRecoverJob job;
    job.Start(source, plans, destination, badAreas);
    // All the work happens in the condition: Step returns false once the job has ended.
    while (job.Step()) {
    }
    return job.GetSaved();
}

bool SaveTree(walkimages::ImageWalk& walked, long row, bool deleted, CMemoryDestination& destination,
              std::vector<SavedFile>* saved)
{
    std::vector<FilePlan> plans;
    // The sign is tested before the cast, which would turn -1 into row 4294967295. On failure
    // `saved` is left untouched.
    if (row < 0 || !PlanTree(walked.Walk(), static_cast<std::uint32_t>(row), deleted, walked.Source(),
                             walked.Disk().GetVolumeFacts(), plans))
        return false;
    std::vector<SavedFile> done = SaveAll(walked.Source(), plans, destination);
    if (saved != nullptr)
        *saved = std::move(done);
    return true;
}

std::vector<std::uint8_t> Icat(const std::string& image, const std::string& inode, bool& ok)
{
    std::string out;
    // The string only carries raw output; it keeps zero bytes, so binary files come through whole.
    ok = imagetools::Run({"icat", image, inode}, &out);
    return {out.begin(), out.end()};
}

std::vector<std::uint8_t> Mcopy(const std::string& image, const std::string& utf8Path, bool& ok)
{
    std::string out;
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // "::/" is the root of the image given with -i, and the final "-" sends the file to standard
    // output. The variables set above stay set for the rest of the process.
    ok = imagetools::Run({"mcopy", "-n", "-i", image, "::/" + utf8Path, "-"}, &out);
    return {out.begin(), out.end()};
}

bool IstatWritten(const std::string& image, const std::string& inode, std::int64_t& seconds)
{
    std::string out;
    ::setenv("TZ", "UTC", 1);
    // istat prints local time, so TZ must be UTC before it runs for the timegm below to fit.
    if (!imagetools::Run({"istat", image, inode}, &out))
        return false;
    // "Written:\t2011-04-07 23:59:58 (UTC)"
    const std::size_t at = out.find("Written:\t");
    if (at == std::string::npos)
        return false;
    std::tm time{};
    // 9 skips "Written:" and its tab; 19 is the length of "2011-04-07 23:59:58", which leaves the
    // zone out.
    std::istringstream text(out.substr(at + 9, 19));
    text >> std::get_time(&time, "%Y-%m-%d %H:%M:%S");
    if (text.fail())
        return false;
    seconds = ::timegm(&time);
    return true;
}

std::string Sha256Sum(const std::vector<std::uint8_t>& bytes)
{
    imagetools::TempDir dir;
    imagetools::WriteFile(dir.File("bytes"), bytes);
    std::string out;
    if (!imagetools::Run({"sha256sum", dir.File("bytes")}, &out))
        return {};
    // sha256sum prints the digest, a space and then the file name. A failed run gives an empty
    // string instead.
    return out.substr(0, out.find(' '));
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Filled(std::size_t count, std::uint8_t byte)
{
    return std::vector<std::uint8_t>(count, byte);
}

std::vector<std::uint8_t> Seq(int last)
{
    std::string text;
    // Seq(3) gives "1\n2\n3\n", six bytes; a `last` below 1 gives none.
    for (int i = 1; i <= last; ++i)
        text += std::to_string(i) + "\n";
    return Bytes(text);
}

std::int64_t FindShortEntry(const std::string& image, std::int64_t from, std::int64_t to, const std::string& name11)
{
    const std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    // `from` must lie on an entry boundary, as the search moves in whole entries. It does not stop
    // at an end-of-directory entry.
    for (std::int64_t at = from; at + 32 <= to && at + 32 <= static_cast<std::int64_t>(bytes.size()); at += 32) {
        const auto* entry = bytes.data() + at;
        // A long-name entry has these four attribute bits set and holds name units where a short
        // name would be, so it is never compared.
        if ((entry[11] & 0x3F) == 0x0F)
            continue;
        if (std::string(reinterpret_cast<const char*>(entry), 11) == name11)
            return at;
    }
    return -1;
}

namespace {

// The UTF-16 unit `i` of a long-name entry: five, six and two units at
// bytes 1, 14 and 28.
constexpr std::size_t LongNameUnit(std::size_t i)
{
    // Unit 4 is at byte 9, unit 5 at 14, unit 10 at 24 and unit 11 at 28; the gaps hold the
    // entry's other fields.
    return i < 5 ? 1 + 2 * i : i < 11 ? 14 + 2 * (i - 5) : 28 + 2 * (i - 11);
}

}  // namespace

bool RewriteLongName(const std::string& image, std::int64_t from, std::int64_t to, const std::u16string& was,
                     const std::u16string& now)
{
    std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    // `to` must not pass the end of the image: the loop is bounded by it alone.
    for (auto at = static_cast<std::size_t>(from); at + 32 <= static_cast<std::size_t>(to); at += 32) {
        // 0x41 is sequence number 1 with the last-entry bit 0x40, so only names that fit in one
        // entry are considered.
        if (bytes[at + 11] != 0x0F || bytes[at] != 0x41)
            continue;
        std::u16string name;
        for (std::size_t i = 0; i < 13; ++i) {
            const auto unit = static_cast<char16_t>(exfatimages::Le(bytes, at + LongNameUnit(i), 2));
            // A name of exactly 13 units fills the entry and has no terminator.
            if (unit == 0)
                break;
            name.push_back(unit);
        }
        if (name != was)
            continue;
        // A three-unit `now` fills units 0 to 2, puts 0 in unit 3 and 0xFFFF in units 4 to 12.
        // Units beyond the thirteenth are dropped.
        for (std::size_t i = 0; i < 13; ++i)
            exfatimages::PutLe(bytes, at + LongNameUnit(i), i < now.size() ? now[i] : i == now.size() ? 0 : 0xFFFF, 2);
        imagetools::WriteFile(image, bytes);
        return true;
    }
    return false;
}

std::int64_t FindExFatSet(const std::string& image, std::int64_t from, std::int64_t to, const std::u16string& name,
                          int& entries)
{
    const std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    const auto end = static_cast<std::size_t>(std::min<std::int64_t>(to, static_cast<std::int64_t>(bytes.size())));
    // 64 bytes must remain: the File entry and the Stream Extension entry that follows it.
    for (auto at = static_cast<std::size_t>(from); at + 64 <= end; at += 32) {
        // Masking the in-use bit 0x80 lets 0x85 and 0x05, and 0xC0 and 0x40, match alike, so
        // deleted sets are found too.
        if ((bytes[at] & 0x7F) != 0x05 || (bytes[at + 32] & 0x7F) != 0x40)
            continue;
        const std::size_t length = bytes[at + 32 + 3];
        std::u16string found;
        for (std::size_t i = 0; i < length; ++i) {
            // Name entries start two entries after the File entry, with 15 units each from byte 2:
            // unit 0 is at 66, unit 14 at 94 and unit 15 at 98.
            const std::size_t unit = at + (2 + i / 15) * 32 + 2 + 2 * (i % 15);
            if (unit + 2 > end)
                break;
            found.push_back(static_cast<char16_t>(Le(bytes, unit, 2)));
        }
        if (found == name) {
            // Byte 1 counts the entries after the File entry, so one is added for the File entry
            // itself.
            entries = bytes[at + 1] + 1;
            return static_cast<std::int64_t>(at);
        }
    }
    return -1;
}

void FixExFatSetChecksum(const std::string& image, std::int64_t offset, int entries)
{
    std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    const auto at = static_cast<std::size_t>(offset);
    // A clear in-use bit marks a deleted set, and the checksum routine is told which kind it has.
    const bool deleted = (bytes[at] & 0x80) == 0;
    const std::uint16_t sum = exfatsum::SetChecksum(bytes.data() + at, static_cast<std::size_t>(entries), deleted);
    std::vector<std::uint8_t> field(2);
    PutLe(field, 0, sum, 2);
    // Only the two checksum bytes of the File entry are written; the rest of the image stays as it
    // was.
    imagetools::PatchFile(image, offset + 2, field);
}

namespace {

// The last three are byte offsets from the start of the image, where the volume itself must start.
struct ExFatPlaces {
    std::size_t sectorSize = 0;
    std::size_t clusterSize = 0;
    std::size_t fat = 0;
    std::size_t heap = 0;
    std::size_t bitmap = 0;
};

ExFatPlaces FindPlaces(const std::vector<std::uint8_t>& bytes)
{
    ExFatPlaces p;
    // Both sizes are stored as powers of two: shifts of 9 and 3 give 512-byte sectors and
    // 4096-byte clusters.
    p.sectorSize = std::size_t{1} << bytes[108];
    p.clusterSize = p.sectorSize << bytes[109];
    p.fat = Le(bytes, 80, 4) * p.sectorSize;
    p.heap = Le(bytes, 88, 4) * p.sectorSize;
    // Clusters are numbered from 2, so cluster 2 lies at the heap's start and cluster 5 three
    // clusters in.
    const std::size_t root = p.heap + (Le(bytes, 96, 4) - 2) * p.clusterSize;
    // Only the root's first cluster is searched, up to its end marker; 0x81 is the Allocation
    // Bitmap entry, with its first cluster at byte 20.
    for (std::size_t slot = root; slot < root + p.clusterSize && bytes[slot] != 0; slot += 32)
        if (bytes[slot] == 0x81)
            p.bitmap = p.heap + (Le(bytes, slot + 20, 4) - 2) * p.clusterSize;
    return p;
}

}  // namespace

void SetExFatBitmap(const std::string& image, std::uint32_t cluster, bool used)
{
    const std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    const ExFatPlaces p = FindPlaces(bytes);
    // Cluster 2 is bit 0 of the first byte. Cluster 13 gives 11, so byte 1 and bit 3, mask 0x08.
    const std::size_t at = p.bitmap + (cluster - 2) / 8;
    const auto bit = static_cast<std::uint8_t>(1U << ((cluster - 2) % 8));
    const auto value = static_cast<std::uint8_t>(used ? bytes[at] | bit : bytes[at] & ~bit);
    imagetools::PatchFile(image, static_cast<std::int64_t>(at), {value});
}

void SetExFatFat(const std::string& image, std::uint32_t cluster, std::uint32_t value)
{
    const ExFatPlaces p = FindPlaces(imagetools::ReadFile(image));
    std::vector<std::uint8_t> field(4);
    PutLe(field, 0, value, 4);
    // The FAT is indexed by the cluster number itself, without taking off 2: cluster 5 has its
    // entry 20 bytes in.
    imagetools::PatchFile(image, static_cast<std::int64_t>(p.fat + 4 * std::size_t{cluster}), field);
}

}  // namespace recoverimages
