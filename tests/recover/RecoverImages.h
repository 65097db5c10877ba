#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapfile/CMapfile.h"
#include "recover/CMemoryDestination.h"
#include "recover/RecoverPlan.h"
#include "recover/SavedFile.h"
#include "tests/files/WalkImages.h"

// What the recover tests share: a row of a walked image saved into memory as
// the window saves it, the peers' copies of the same file, and small patches
// of the images' directory entries and tables.
namespace recoverimages {

// One row planned and saved into a destination in memory.
struct SavedRow {
    bool planned = false;
    FilePlan plan;
    SavedFile saved;
    std::vector<std::uint8_t> bytes;  // what the destination holds under the plan's target
    std::int64_t writeTime = 0;       // what the destination was told when the file closed
    bool hasWriteTime = false;
};

SavedRow SaveRow(walkimages::ImageWalk& walked, long row, std::size_t candidate = kBestCandidate,
                 const CMapfile* badAreas = nullptr);

// A save of `plans` from `source` into `destination`, run step by step to
// its end as the device worker runs it; what the job saved.
std::vector<SavedFile> SaveAll(CWalkSource& source, const std::vector<FilePlan>& plans,
                               CMemoryDestination& destination, const CMapfile* badAreas = nullptr);
// The folder at `row` of the walk (0: the root) planned with what it holds,
// its deleted entries too when `deleted`, and saved into `destination`;
// false when it cannot be planned. `saved` takes what the job saved.
bool SaveTree(walkimages::ImageWalk& walked, long row, bool deleted, CMemoryDestination& destination,
              std::vector<SavedFile>* saved = nullptr);

// The file as `icat` (The Sleuth Kit) and `mcopy -n` (mtools, FAT only) give
// it; `ok` false when the tool failed.
std::vector<std::uint8_t> Icat(const std::string& image, const std::string& inode, bool& ok);
std::vector<std::uint8_t> Mcopy(const std::string& image, const std::string& utf8Path, bool& ok);
// The "Written:" time that istat shows, in seconds since 1970 UTC; false
// when it shows none.
bool IstatWritten(const std::string& image, const std::string& inode, std::int64_t& seconds);
// sha256sum's hex digest of the bytes.
std::string Sha256Sum(const std::vector<std::uint8_t>& bytes);

// Text as bytes, and `count` bytes of `byte`.
std::vector<std::uint8_t> Bytes(const std::string& text);
std::vector<std::uint8_t> Filled(std::size_t count, std::uint8_t byte);
// The output of `seq 1 last`.
std::vector<std::uint8_t> Seq(int last);

// The byte offset in `image` of the 32-byte directory entry of a FAT short
// name ("README  TXT"; a deleted entry's first byte is 0xE5) between `from`
// and `to`; -1 when none.
std::int64_t FindShortEntry(const std::string& image, std::int64_t from, std::int64_t to, const std::string& name11);

// Rewrites the one long-name entry between `from` and `to` that spells `was`
// (13 units at most) to spell `now`, as a hostile or broken card may; the
// short name's checksum stays right, since it covers only the short name.
bool RewriteLongName(const std::string& image, std::int64_t from, std::int64_t to, const std::u16string& was,
                     const std::u16string& now);

// The exFAT entry set of `name` in the folder at bytes [from, to) of the
// image, deleted or not: the offset of its File entry and its entry count;
// -1 when none.
std::int64_t FindExFatSet(const std::string& image, std::int64_t from, std::int64_t to, const std::u16string& name,
                          int& entries);
// Writes the SetChecksum of the set at `offset` again after a patch.
void FixExFatSetChecksum(const std::string& image, std::int64_t offset, int entries);
// Marks `cluster` used or free in the allocation bitmap of the exFAT volume
// of a superfloppy image.
void SetExFatBitmap(const std::string& image, std::uint32_t cluster, bool used);
// Writes FAT1's entry of `cluster` in an exFAT superfloppy image.
void SetExFatFat(const std::string& image, std::uint32_t cluster, std::uint32_t value);

}  // namespace recoverimages
