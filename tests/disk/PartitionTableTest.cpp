// The partition table reader on hand-made tables in memory. The source
// refuses and counts a read outside the disk, and the count must stay 0.
#include <gtest/gtest.h>

#include <functional>

#include "disk/partitions/Crc32.h"
#include "disk/partitions/PartitionTableReader.h"
#include "tests/disk/HeaderFaults.h"
#include "tests/disk/PartitionSectors.h"
#include "tests/support/CMemorySectorSource.h"

namespace {

using namespace partitionsectors;
using Kind = PartitionFaultKind;

TEST(Crc32, MatchesTheKnownValuesAndTheBitwiseReference)
{
    // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits. A null pointer
    // with length 0 must be accepted and give 0, the all-ones start value inverted again.
    const std::string check = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926U);
    EXPECT_EQ(Crc32(nullptr, 0), 0U);
    std::vector<std::uint8_t> bytes(1000);
    // i * 7 alone would repeat every 256 bytes; the i >> 3 term shifts each repeat, so byte 0 is 0
    // while byte 256 is 32.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 3));
    EXPECT_EQ(Crc32(bytes.data(), bytes.size()), BitwiseCrc32(bytes, bytes.size()));
    // In two pieces, as a continued call.
    EXPECT_EQ(Crc32(bytes.data() + 300, 700, Crc32(bytes.data(), 300)), BitwiseCrc32(bytes, bytes.size()));
}

// The standard table: four entries in use, one left empty between them.
std::vector<GptEntry> StandardEntries()
{
    // The first field is the place in the array, and place 3 is skipped, so the last entry must
    // come out as partition 5 and not 4. Both LBAs are inclusive: 40 to 1063 is 1024 sectors. The
    // last type has no well-known name, and the last entry no label.
    return {{0, kEfiSystem, 40, 1063, u"EFI"},
            {1, kMsReserved, 1064, 1095, u"Microsoft reserved partition"},
            {2, kBasicData, 1096, 2047, u"データ"},
            {4, "01234567-89ab-cdef-0123-456789abcdef", 2048, 4000, u""}};
}

// What PlaceGpt lays out. Tests override single fields with designated initializers, so the order
// of the members matters: an initializer must name them in this order. `primary` and `backup`
// change a header just before its sector is built.
struct GptDisk {
    std::uint32_t sectorSize = 512;
    std::uint64_t sectors = 4096;
    std::vector<GptEntry> entries = StandardEntries();
    std::uint32_t count = 128;
    std::uint32_t entrySize = 128;
    std::function<void(GptHeader&)> primary = [](GptHeader&) {};
    std::function<void(GptHeader&)> backup = [](GptHeader&) {};
};

// Places a protective MBR, both headers and both entry arrays.
void PlaceGpt(CMemorySectorSource& source, const GptDisk& disk)
{
    const std::uint32_t b = disk.sectorSize;
    source.Place(0, BootRecordWithEntries({{0xEE, 1, static_cast<std::uint32_t>(disk.sectors - 1)}}, b));
    const auto array = EntryArray(disk.entries, disk.count, disk.entrySize);
    // Rounded up to whole sectors: 128 entries of 128 bytes are 16384 bytes, which is 32 sectors
    // of 512 or 4 of 4096. An empty array takes none.
    const std::uint64_t arraySectors = (array.size() + b - 1) / b;
    const std::uint64_t last = disk.sectors - 1;
    GptHeader primary{.alternateLba = last, .entryLba = 2, .entryCount = disk.count, .entrySize = disk.entrySize};
    primary.arrayCrc = BitwiseCrc32(array, array.size());
    // Copied before either header is spoiled, so a change made by `disk.primary` does not reach
    // the backup.
    GptHeader backup = primary;
    backup.myLba = last;
    backup.alternateLba = 1;
    // The backup array ends right before the backup header: with 4096 sectors and a 32-sector
    // array it fills LBA 4063 to 4094, and the header is at 4095.
    backup.entryLba = last - arraySectors;
    // Placed where they belong, whatever the spoiled fields then say.
    for (const GptHeader& header : {primary, backup})
        source.Place(static_cast<std::int64_t>(header.entryLba * b), array);
    // HeaderSector computes the CRC after these calls, so a changed field still sits in a header
    // whose CRC matches. That lets a case fail one check alone; a bad CRC has to be asked for with
    // `breakCrc` or `crcOver`.
    disk.primary(primary);
    disk.backup(backup);
    source.Place(b, HeaderSector(primary, b));
    source.Place(static_cast<std::int64_t>(last * b), HeaderSector(backup, b));
}

// Holds the one table that Read fills and FaultKinds looks at. Each Read fills the same table
// again and returns a reference to it, so a reference kept from an earlier Read shows the later
// result.
class PartitionReader : public testing::Test {
protected:
    // Every read stays inside the disk.
    const PartitionTable& Read(CMemorySectorSource& source, bool checkBackup = true)
    {
        // EXPECT_EQ takes both values by reference, so `valid` is compared as it stands after the
        // call has filled the table. This also ties the return value to `valid` for each test that
        // goes through Read.
        EXPECT_EQ(ReadPartitionTable(source, m_table, checkBackup), m_table.valid);
        EXPECT_EQ(source.OutOfRangeReads(), 0);
        return m_table;
    }
    // Gives the kinds in the order reported, without the backup flag; tests that need to tell the
    // two headers apart look at `faults` or use HeaderFaultsOf. A fault without text fails the
    // test here.
    std::vector<Kind> FaultKinds() const
    {
        std::vector<Kind> kinds;
        for (const PartitionFault& fault : m_table.faults) {
            EXPECT_FALSE(fault.text.IsEmpty());
            kinds.push_back(fault.kind);
        }
        return kinds;
    }

    PartitionTable m_table;
};

TEST_F(PartitionReader, GptRowsFromThePrimaryHeader)
{
    CMemorySectorSource source(512, 4096 * 512);
    PlaceGpt(source, {});
    const PartitionTable& table = Read(source);
    EXPECT_TRUE(table.valid);
    EXPECT_EQ(table.scheme, PartitionScheme::kGptPrimary);
    EXPECT_TRUE(table.faults.empty());
    ASSERT_EQ(table.rows.size(), 4U);
    // Start is the first LBA times the sector size, 40 * 512 = 20480, and size counts both end
    // sectors, (1063 - 40 + 1) * 512 = 524288. Names are expected as code page 932 bytes, and a
    // type with no known name shows its GUID instead.
    const struct {
        int number;
        const char* typeName;
        std::uint64_t firstLba;
        std::int64_t start, size;
        const char* name;
    } expected[] = {{1, "EFI System", 40, 20480, 524288, "EFI"},
                    {2, "Microsoft reserved", 1064, 544768, 16384, "Microsoft reserved partition"},
                    {3, "Microsoft basic data", 1096, 561152, 487424, "\x83\x66\x81\x5B\x83\x5E"},
                    {5, "01234567-89ab-cdef-0123-456789abcdef", 2048, 1048576, 999936, ""}};
    for (std::size_t i = 0; i < 4; ++i) {
        const PartitionRow& row = table.rows[i];
        EXPECT_EQ(row.number, expected[i].number);
        EXPECT_TRUE(row.gpt);
        EXPECT_EQ(row.typeName, expected[i].typeName);
        EXPECT_EQ(row.firstLba, expected[i].firstLba);
        EXPECT_EQ(row.start, expected[i].start);
        EXPECT_EQ(row.size, expected[i].size);
        EXPECT_EQ(row.name, expected[i].name);
        EXPECT_FALSE(row.extended);
    }
    EXPECT_EQ(table.rows[0].typeGuid, kEfiSystem);
    // The raw GUID keeps its disk order: the first three fields are byte-swapped against the text,
    // so c12a7328 is 28 73 2a c1, while the last eight bytes read straight through.
    EXPECT_EQ(table.rows[0].gptType, (std::array<std::uint8_t, 16>{0x28, 0x73, 0x2a, 0xc1, 0x1f, 0xf8, 0xd2, 0x11, 0xba,
                                                                   0x4b, 0x00, 0xa0, 0xc9, 0x3e, 0xc9, 0x3b}));
}

TEST_F(PartitionReader, GptOn4096ByteSectorsHasItsHeaderOneSectorIn)
{
    // The header is now at byte 4096 and the array at byte 8192, so a reader that assumed 512-byte
    // sectors would find neither. The LBAs of the entries stay the same; just their byte positions
    // scale.
    CMemorySectorSource source(4096, std::int64_t{4096} * 4096);
    PlaceGpt(source, {.sectorSize = 4096});
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kGptPrimary);
    ASSERT_EQ(table.rows.size(), 4U);
    EXPECT_EQ(table.rows[0].start, 40 * 4096);
    EXPECT_EQ(table.rows[0].size, 1024 * 4096);
}

struct HeaderFaultCase {
    const char* name;
    std::function<void(GptHeader&)> spoil;
    Kind fault;
    // A sector whose read is made to fail, or -1 for none. It serves the cases where the header's
    // contents are good but cannot be reached.
    std::int64_t failingSector = -1;
};

class GptPrimaryHeaderFault : public PartitionReader, public testing::WithParamInterface<HeaderFaultCase> {};

// Each check of the primary header failing alone: the backup is used, and
// gives the same rows.
TEST_P(GptPrimaryHeaderFault, FallsBackToTheBackup)
{
    CMemorySectorSource source(512, 4096 * 512);
    // Just the primary is spoiled. The entry arrays are already in place by then, so the backup
    // remains whole and the single fault expected below must come from the primary.
    PlaceGpt(source, {.primary = GetParam().spoil});
    if (GetParam().failingSector >= 0)
        source.FailSector(static_cast<std::uint64_t>(GetParam().failingSector));
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kGptBackup);
    EXPECT_EQ(FaultKinds(), std::vector<Kind>{GetParam().fault});
    ASSERT_EQ(table.faults.size(), 1U);
    EXPECT_FALSE(table.faults[0].backup);
    ASSERT_EQ(table.rows.size(), 4U);
    EXPECT_EQ(table.rows[3].start, 1048576);
}

// Some values sit right at a limit. 8193 entries of 128 bytes are 1048704 bytes, 128 over a
// mebibyte, yet would still fit on this disk. 0xFFFFFFFF * 0xFFFFFF80 is 128 when cut to 32 bits,
// so the product needs 64. An array at 4090 would run to 4122 of 4096 sectors, and one at the
// largest LBA would wrap to a small end if the sum were trusted. Sector 20 lies inside the primary
// array, LBA 2 to 33.
INSTANTIATE_TEST_SUITE_P(
    Table, GptPrimaryHeaderFault,
    testing::Values(HeaderFaultCase{"Signature", [](GptHeader& h) { h.signature = "EFI PARU"; }, Kind::kHeaderSignature},
                    HeaderFaultCase{"HeaderBelow92", [](GptHeader& h) { h.headerSize = 91; }, Kind::kHeaderSize},
                    HeaderFaultCase{"HeaderBeyondSector", [](GptHeader& h) { h.headerSize = 513; }, Kind::kHeaderSize},
                    HeaderFaultCase{"HeaderCrc", [](GptHeader& h) { h.breakCrc = true; }, Kind::kHeaderCrc},
                    // A header of a whole sector whose CRC leaves out all
                    // but the first 92 bytes, as a reader with 92 built in
                    // would check it.
                    HeaderFaultCase{"CrcOverOnly92Of512",
                                    [](GptHeader& h) { h.headerSize = 512; h.tail = 0xA5; h.crcOver = 92; },
                                    Kind::kHeaderCrc},
                    HeaderFaultCase{"OwnLbaWrong", [](GptHeader& h) { h.myLba = 4095; }, Kind::kHeaderOwnLba},
                    HeaderFaultCase{"EntrySizeBelow128", [](GptHeader& h) { h.entrySize = 64; }, Kind::kEntrySize},
                    HeaderFaultCase{"EntrySizeNotAMultiple", [](GptHeader& h) { h.entrySize = 192; }, Kind::kEntrySize},
                    HeaderFaultCase{"EntriesBeyondOneMebibyte", [](GptHeader& h) { h.entryCount = 8193; },
                                    Kind::kEntryArrayTooLarge},
                    HeaderFaultCase{"HugeCountTimesSize", [](GptHeader& h) { h.entryCount = 0xFFFFFFFF; h.entrySize = 0xFFFFFF80; },
                                    Kind::kEntryArrayTooLarge},
                    HeaderFaultCase{"EntriesRunPastTheEnd", [](GptHeader& h) { h.entryLba = 4090; },
                                    Kind::kEntryArrayOutsideDisk},
                    HeaderFaultCase{"EntriesFarPastTheEnd", [](GptHeader& h) { h.entryLba = ~std::uint64_t{0}; },
                                    Kind::kEntryArrayOutsideDisk},
                    HeaderFaultCase{"EntryArrayCrc", [](GptHeader& h) { h.arrayCrc ^= 1; }, Kind::kEntryArrayCrc},
                    HeaderFaultCase{"HeaderUnreadable", [](GptHeader&) {}, Kind::kHeaderUnreadable, 1},
                    HeaderFaultCase{"EntriesUnreadable", [](GptHeader&) {}, Kind::kEntryArrayUnreadable, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// HeaderSize is the CRC's reach, whatever it is: bytes past 92 within it
// count, bytes past it do not.
struct LargeHeaderCase {
    // Also the suffix of the generated test's name, so it must be unique within the suite and hold
    // no spaces or punctuation.
    const char* name;
    std::uint32_t sectorSize;
    std::uint32_t headerSize;
};

// gtest finds this by argument-dependent lookup and prints the name for the parameter instead of a
// dump of its bytes.
void PrintTo(const LargeHeaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class GptLargeHeader : public PartitionReader, public testing::WithParamInterface<LargeHeaderCase> {};

TEST_P(GptLargeHeader, IsTakenWithItsCrcOverTheWholeHeaderSize)
{
    const LargeHeaderCase& c = GetParam();
    CMemorySectorSource source(c.sectorSize, std::int64_t{4096} * c.sectorSize);
    // The tail fills the sector from byte 92 to its end. With a header size of 200, bytes 92 to
    // 199 are nonzero inside the CRC and bytes 200 to 511 nonzero outside it, so a CRC taken over
    // 92 bytes or over the whole sector would not match.
    const auto large = [&c](GptHeader& h) {
        h.headerSize = c.headerSize;
        h.tail = 0xA5;
    };
    // Both headers are enlarged because Read checks the backup too; a reader that handled the
    // large size just in the primary would report a fault for the backup.
    PlaceGpt(source, {.sectorSize = c.sectorSize, .primary = large, .backup = large});
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kGptPrimary);
    EXPECT_EQ(FaultKinds(), std::vector<Kind>{}) << "the backup is checked the same way";
    EXPECT_EQ(table.rows.size(), 4U);
}

INSTANTIATE_TEST_SUITE_P(Table, GptLargeHeader,
                         testing::Values(LargeHeaderCase{"WholeSectorOf512", 512, 512},
                                         LargeHeaderCase{"ReservedBytesPastTheHeaderSize", 512, 200},
                                         LargeHeaderCase{"WholeSectorOf4096", 4096, 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

// A table made on a small card and copied onto a larger one: the backup is
// where the small card ended, and the primary's AlternateLBA names it.
struct GrownDiskCase {
    // `faults` is the full list in the order reported, each with its header, since the same kind
    // can be raised for the primary and for the backup. `checkBackup` is passed on to the reader.
    const char* name;
    std::function<void(GptHeader&)> primary;
    bool checkBackup;
    PartitionScheme scheme;
    std::vector<HeaderFault> faults;
};

void PrintTo(const GrownDiskCase& c, std::ostream* out)
{
    *out << c.name;
}

class GptOnAGrownDisk : public PartitionReader, public testing::WithParamInterface<GrownDiskCase> {};

TEST_P(GptOnAGrownDisk, FindsTheBackupWhereThePrimaryNamesIt)
{
    const GrownDiskCase& c = GetParam();
    // The disk has 8192 sectors but the table is laid out for 4096. The backup is therefore at LBA
    // 4095, and nothing is placed at the disk's real last LBA, 8191.
    CMemorySectorSource source(512, std::int64_t{8192} * 512);
    PlaceGpt(source, {.sectors = 4096, .primary = c.primary});
    const PartitionTable& table = Read(source, c.checkBackup);
    EXPECT_EQ(table.scheme, c.scheme);
    EXPECT_EQ(HeaderFaultsOf(table), c.faults);
    // Both other schemes have found a usable header, and the two arrays are equal, so the rows are
    // the same four whichever header was taken.
    const bool rows = c.scheme != PartitionScheme::kGptNoHeader;
    ASSERT_EQ(table.rows.size(), rows ? 4U : 0U);
    if (rows) {
        EXPECT_EQ(table.rows[3].start, 1048576);
    }
}

void Unspoiled(GptHeader&) {}
void CrcBroken(GptHeader& h) { h.breakCrc = true; }

// Turning the backup check off matters just while the primary is good: a failed primary still
// leads to the backup, as "PrimaryCrcBad" shows. AlternateLBA is followed even though that
// header's CRC is wrong. When it names nothing usable, the last fault is the missing signature at
// the end of the disk.
INSTANTIATE_TEST_SUITE_P(
    Table, GptOnAGrownDisk,
    testing::Values(
        GrownDiskCase{"PrimaryGood", Unspoiled, true, PartitionScheme::kGptPrimary, {{Kind::kHeaderNotAtEnd, true}}},
        // The probe reads no backup behind a good primary.
        GrownDiskCase{"PrimaryGoodWithoutTheBackupCheck", Unspoiled, false, PartitionScheme::kGptPrimary, {}},
        // The last LBA first, then where the failed primary names it.
        GrownDiskCase{"PrimaryCrcBad", CrcBroken, false, PartitionScheme::kGptBackup,
                      {{Kind::kHeaderCrc, false}, {Kind::kHeaderNotAtEnd, true}}},
        GrownDiskCase{"PrimaryCrcBadNamingNothing", [](GptHeader& h) { h.breakCrc = true; h.alternateLba = 0; }, true,
                      PartitionScheme::kGptNoHeader, {{Kind::kHeaderCrc, false}, {Kind::kHeaderSignature, true}}},
        GrownDiskCase{"PrimaryCrcBadNamingPastTheEnd",
                      [](GptHeader& h) { h.breakCrc = true; h.alternateLba = ~std::uint64_t{0}; }, true,
                      PartitionScheme::kGptNoHeader, {{Kind::kHeaderCrc, false}, {Kind::kHeaderSignature, true}}},
        // A primary that names itself is not its own backup: the end is
        // looked at instead, and holds none.
        GrownDiskCase{"PrimaryNamingItself", [](GptHeader& h) { h.alternateLba = 1; }, true,
                      PartitionScheme::kGptPrimary, {{Kind::kHeaderSignature, true}}},
        // No signature, and so no AlternateLBA to go by.
        GrownDiskCase{"PrimaryWithoutSignature", [](GptHeader& h) { h.signature = "EFI PARU"; }, true,
                      PartitionScheme::kGptNoHeader, {{Kind::kHeaderSignature, false}, {Kind::kHeaderSignature, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartitionReader, BothHeadersBadGiveNoRows)
{
    CMemorySectorSource source(512, 4096 * 512);
    // The two headers fail in different ways, so the order of the kinds below shows that the
    // primary's fault is listed before the backup's.
    PlaceGpt(source, {.primary = [](GptHeader& h) { h.breakCrc = true; },
                      .backup = [](GptHeader& h) { h.signature = "NOT PART"; }});
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kGptNoHeader);
    EXPECT_TRUE(table.rows.empty());
    EXPECT_EQ(FaultKinds(), (std::vector<Kind>{Kind::kHeaderCrc, Kind::kHeaderSignature}));
    EXPECT_TRUE(table.faults[1].backup);
}

TEST_F(PartitionReader, ABadBackupIsReportedBehindAGoodPrimary)
{
    CMemorySectorSource source(512, 4096 * 512);
    // The backup claims LBA 1 while lying at 4095. Its CRC matches, so the own-LBA check is what
    // refuses it, and the rows still come from the primary.
    PlaceGpt(source, {.backup = [](GptHeader& h) { h.myLba = 1; }});
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kGptPrimary);
    EXPECT_EQ(FaultKinds(), std::vector<Kind>{Kind::kHeaderOwnLba});
    EXPECT_EQ(table.rows.size(), 4U);
    // Without the check of the backup, the end of the disk is not read.
    CMemorySectorSource primaryOnly(512, 4096 * 512);
    PlaceGpt(primaryOnly, {.backup = [](GptHeader& h) { h.myLba = 1; }});
    // Makes an attempt to read the backup header visible: it would leave a fault, and the list
    // must be empty.
    primaryOnly.FailSector(4095);
    EXPECT_TRUE(Read(primaryOnly, false).faults.empty());
}

TEST_F(PartitionReader, GptEntriesOfOtherSizesAndCounts)
{
    CMemorySectorSource wide(512, 4096 * 512);
    // 16 entries of 256 bytes take 8 sectors. The fields lie at the same offsets within each
    // entry, so just the step from one entry to the next changes; a step fixed at 128 would
    // misread all but the first.
    PlaceGpt(wide, {.count = 16, .entrySize = 256});
    EXPECT_EQ(Read(wide).rows.size(), 4U);
    EXPECT_EQ(m_table.rows[2].name, "\x83\x66\x81\x5B\x83\x5E");
    CMemorySectorSource empty(512, 4096 * 512);
    // An array of no bytes has CRC 0 and takes no sectors. It is a good table with no partitions,
    // not a damaged one. `m_table` below already holds this second result.
    PlaceGpt(empty, {.entries = {}, .count = 0});
    EXPECT_EQ(Read(empty).scheme, PartitionScheme::kGptPrimary);
    EXPECT_TRUE(m_table.rows.empty());
    EXPECT_TRUE(m_table.faults.empty());
}

TEST_F(PartitionReader, GptEntriesThatAreNoRows)
{
    CMemorySectorSource source(512, 4096 * 512);
    // The first three give a fault and no row; the LBAs run from 0 to 4095, so an end at 4096 is
    // one too far. For the third, 2^63 * 512 would wrap to 0 in 64 bits, so the range has to be
    // checked before byte positions are computed.
    PlaceGpt(source, {.entries = {{0, kBasicData, 100, 99, u"ends before it starts"},
                                  {1, kBasicData, 4000, 4096, u"one sector past the end"},
                                  {2, kBasicData, std::uint64_t{1} << 63, ~std::uint64_t{0}, u"far away"},
                                  {3, kLinuxFs, 40, 1000, u"a"},
                                  {4, kLinuxFs, 500, 600, u"inside a"},
                                  {5, kLinuxFs, 1000, 1200, u"shares a's last sector"},
                                  {6, kLinuxFs, 1201, 4095, u"the last sector"}}});
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kGptPrimary);
    // Overlapping entries keep their rows: the four are entries 4 to 7. `number` is the later
    // entry and `other` the one it runs into. Number 6 starts at LBA 1000, which is the last
    // sector of number 4, and one shared sector is enough.
    ASSERT_EQ(table.rows.size(), 4U);
    EXPECT_EQ(table.rows[3].start + table.rows[3].size, 4096 * 512);
    EXPECT_EQ(FaultKinds(), (std::vector<Kind>{Kind::kEntryEmpty, Kind::kEntryOutsideDisk, Kind::kEntryOutsideDisk,
                                               Kind::kEntryOverlaps, Kind::kEntryOverlaps}));
    EXPECT_EQ(table.faults[0].number, 1);
    EXPECT_EQ(table.faults[3].number, 5);
    EXPECT_EQ(table.faults[3].other, 4);
    EXPECT_EQ(table.faults[4].number, 6);
    EXPECT_EQ(table.faults[4].other, 4);
}

// Where one entry lies, from its first and last LBA (GPT) or its first LBA
// and count (MBR), on a disk of 4096 sectors: a row of the size it says, or
// the fault. No sum or count may wrap into a small one.
struct ExtentCase {
    const char* name;
    bool gpt;
    // GPT gives an inclusive last LBA and MBR a count, so `lastOrCount` is read according to
    // `gpt`: the last sector alone is 4095, 4095 for GPT and 4095, 1 for MBR.
    std::uint64_t first;
    std::uint64_t lastOrCount;
    std::int64_t sectors;  // of the row; 0 for none
    Kind fault;            // when there is no row
};

class EntryExtent : public PartitionReader, public testing::WithParamInterface<ExtentCase> {};

TEST_P(EntryExtent, GivesItsRowOrItsFault)
{
    const ExtentCase& c = GetParam();
    CMemorySectorSource source(512, 4096 * 512);
    if (c.gpt) {
        PlaceGpt(source, {.entries = {{0, kBasicData, c.first, c.lastOrCount, u"x"}}});
    } else {
        // The casts lose nothing as long as the MBR cases keep to 32-bit values, which is all a
        // boot record entry can hold.
        const auto first = static_cast<std::uint32_t>(c.first);
        source.Place(0, BootRecordWithEntries({{0x0C, first, static_cast<std::uint32_t>(c.lastOrCount)}}));
    }
    const PartitionTable& table = Read(source);
    if (c.sectors > 0) {
        ASSERT_EQ(table.rows.size(), 1U);
        EXPECT_TRUE(table.faults.empty());
        // Safe to multiply here, since cases that expect a row lie within the 4096 sectors.
        EXPECT_EQ(table.rows[0].start, static_cast<std::int64_t>(c.first) * 512);
        EXPECT_EQ(table.rows[0].size, c.sectors * 512);
    } else {
        EXPECT_TRUE(table.rows.empty());
        EXPECT_EQ(FaultKinds(), std::vector<Kind>{c.fault});
        ASSERT_EQ(table.faults.size(), 1U);
        EXPECT_EQ(table.faults[0].number, 1);
    }
}

constexpr std::uint64_t kLargestLba = ~std::uint64_t{0};

// Examples of what would wrap: LBA 0 to the largest is 2^64 sectors, which is 0 in 64 bits, and 1
// + 0xFFFFFFFF is 0 in 32 bits. Either would pass for a small extent if the arithmetic were done
// carelessly. Cases with a row leave the fault as {}, which the test does not look at.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryExtent,
    testing::Values(ExtentCase{"GptEveryLba", true, 0, kLargestLba, 0, Kind::kEntryOutsideDisk},
                    ExtentCase{"GptFromOneToTheLargestLba", true, 1, kLargestLba, 0, Kind::kEntryOutsideDisk},
                    ExtentCase{"GptLargestLbaAlone", true, kLargestLba, kLargestLba, 0, Kind::kEntryOutsideDisk},
                    ExtentCase{"GptOnePastTheEnd", true, 4096, 4096, 0, Kind::kEntryOutsideDisk},
                    ExtentCase{"GptTheWholeDisk", true, 0, 4095, 4096, {}},
                    ExtentCase{"GptTheLastSector", true, 4095, 4095, 1, {}},
                    ExtentCase{"GptEndsJustBeforeItStarts", true, 100, 99, 0, Kind::kEntryEmpty},
                    ExtentCase{"GptEndsLongBeforeItStarts", true, kLargestLba, 0, 0, Kind::kEntryEmpty},
                    ExtentCase{"MbrNoSectors", false, 2048, 0, 0, Kind::kEntryEmpty},
                    ExtentCase{"MbrLargestStartAndCount", false, 0xFFFFFFFF, 0xFFFFFFFF, 0, Kind::kEntryOutsideDisk},
                    ExtentCase{"MbrLargestCount", false, 1, 0xFFFFFFFF, 0, Kind::kEntryOutsideDisk},
                    ExtentCase{"MbrTheLastSector", false, 4095, 1, 1, {}},
                    ExtentCase{"MbrOnePastTheEnd", false, 4095, 2, 0, Kind::kEntryOutsideDisk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartitionReader, MbrPrimaryEntries)
{
    CMemorySectorSource source(512, 8192 * 512);
    // The third entry ends exactly at the end, 4096 + 4096 = 8192, and is a row; the fourth ends
    // at 8193 and is a fault. The empty second slot gives neither, but still counts, so the Linux
    // partition is number 3.
    source.Place(0, BootRecordWithEntries({{0x0C, 2048, 2048}, {0, 0, 0}, {0x83, 4096, 4096}, {0x42, 8000, 193}}));
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kMbr);
    ASSERT_EQ(table.rows.size(), 2U);
    EXPECT_EQ(table.rows[0].number, 1);
    EXPECT_EQ(table.rows[0].mbrType, 0x0C);
    EXPECT_EQ(table.rows[0].typeName, "FAT32 (LBA)");
    EXPECT_EQ(table.rows[0].start, 1048576);
    EXPECT_EQ(table.rows[0].size, 1048576);
    EXPECT_EQ(table.rows[1].number, 3);
    EXPECT_EQ(table.rows[1].typeName, "Linux");
    EXPECT_EQ(FaultKinds(), std::vector<Kind>{Kind::kEntryOutsideDisk});
    EXPECT_EQ(table.faults[0].number, 4);
}

// An extended partition at 10240 whose records sit at its start and at 28672,
// as sfdisk lays them out.
std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> ExtendedChain(std::int64_t secondLink)
{
    // A logical partition's start is relative to its own record, while a link is relative to the
    // start of the extended partition. So the record at 10240 puts its partition at 10240 + 2048 =
    // 12288, and its link 18432 leads to 10240 + 18432 = 28672, whose partition is at 30720.
    std::vector<MbrEntry> second = {{0x01, 2048, 34816}};
    if (secondLink != -1)
        second.push_back({0x05, static_cast<std::uint32_t>(secondLink), 10});
    return {{0, BootRecordWithEntries({{0x83, 2048, 8192}, {0x05, 10240, 55296}})},
            {10240, BootRecordWithEntries({{0x06, 2048, 16384}, {0x05, 18432, 36864}}, 512, 0)},
            {28672, BootRecordWithEntries(second, 512, 0)}};
}

// Outside the 32-bit range of a real link, hence the 64-bit parameter; 0 could not mean "none"
// because it is a case of its own.
constexpr std::int64_t kNoLink = -1;

struct ChainCase {
    const char* name;
    std::int64_t secondLink;  // from the extended partition's start
    std::vector<Kind> faults;
};

class MbrExtendedChain : public PartitionReader, public testing::WithParamInterface<ChainCase> {};

TEST_P(MbrExtendedChain, GivesTheLogicalPartitionsInOrder)
{
    CMemorySectorSource source(512, 65536 * 512);
    for (auto& [lba, sector] : ExtendedChain(GetParam().secondLink))
        source.Place(std::int64_t{lba} * 512, sector);
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.scheme, PartitionScheme::kMbr);
    // The faulty link comes after both logical partitions, so each case keeps the same four rows.
    // Logical partitions are numbered from 5 even though slots 3 and 4 are empty, and the extended
    // partition is a row of its own.
    ASSERT_EQ(table.rows.size(), 4U);
    const int numbers[] = {1, 2, 5, 6};
    const std::int64_t starts[] = {2048, 10240, 12288, 30720};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table.rows[i].number, numbers[i]);
        EXPECT_EQ(table.rows[i].start, starts[i] * 512);
        EXPECT_EQ(table.rows[i].extended, i == 1);
    }
    EXPECT_EQ(FaultKinds(), GetParam().faults);
}

// Links are relative to 10240: 0 is the first record again, 18432 is 28672, the record holding the
// link, and 30000 is sector 40240, where nothing was placed and so no 0x55 0xAA is found.
INSTANTIATE_TEST_SUITE_P(Table, MbrExtendedChain,
                         testing::Values(ChainCase{"EndsWithoutLink", kNoLink, {}},
                                         ChainCase{"LinksBackToTheFirstRecord", 0x0, {Kind::kChainLoop}},
                                         ChainCase{"LinksToItself", 18432, {Kind::kChainLoop}},
                                         ChainCase{"LinksPastTheEnd", 0x7FFFFFFF, {Kind::kChainLinkOutsideDisk}},
                                         ChainCase{"LinksToAnUnsignedSector", 30000, {Kind::kChainLinkSignature}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PartitionReader, ChainIsStoppedAfter128Links)
{
    // 2^29 bytes are 1048576 sectors, ample room for the extended partition and its 200 records,
    // so the limit on links is what ends the chain and not the end of the disk.
    CMemorySectorSource source(512, std::int64_t{1} << 29);
    source.Place(0, BootRecordWithEntries({{0x0F, 2048, 300000}}));
    for (std::uint32_t link = 0; link < 200; ++link)
        source.Place((2048 + 2 * std::int64_t{link}) * 512,
                     BootRecordWithEntries({{0x06, 1, 1}, {0x05, 2 * (link + 1), 2}}, 512, 0));
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.rows.size(), 1U + 128U);
    EXPECT_EQ(table.rows.back().number, 4 + 128);
    EXPECT_EQ(FaultKinds(), std::vector<Kind>{Kind::kChainTooLong});
    // One read for sector 0 and one for each link followed: the 129th record must not be read at
    // all.
    EXPECT_EQ(source.Reads(), 1 + 128);
}

TEST_F(PartitionReader, AnUnreadableLinkEndsTheChain)
{
    CMemorySectorSource source(512, 65536 * 512);
    for (auto& [lba, sector] : ExtendedChain(kNoLink))
        source.Place(std::int64_t{lba} * 512, sector);
    // The second record is lost, and with it logical partition 6. What was found before it stays:
    // partitions 1, 2 and 5.
    source.FailSector(28672);
    EXPECT_EQ(Read(source).rows.size(), 3U);
    EXPECT_EQ(FaultKinds(), std::vector<Kind>{Kind::kChainLinkUnreadable});
}

struct NoTableCase {
    const char* name;
    std::uint32_t sectorSize;
    std::int64_t diskSize;
    std::vector<std::uint8_t> sector0;
    // False when the disk's size rules out reading even one sector. A disk that can be read but
    // holds no table is still valid, with scheme kNone.
    bool valid;
};

class NoPartitionTable : public PartitionReader, public testing::WithParamInterface<NoTableCase> {};

TEST_P(NoPartitionTable, SchemeIsNone)
{
    CMemorySectorSource source(GetParam().sectorSize, GetParam().diskSize);
    source.Place(0, GetParam().sector0);
    const PartitionTable& table = Read(source);
    EXPECT_EQ(table.valid, GetParam().valid);
    EXPECT_EQ(table.scheme, PartitionScheme::kNone);
    EXPECT_TRUE(table.rows.empty());
}

// With 256-byte sectors the signature's place at 510 lies outside the sector, so the 0x55 filling
// must not be taken for one. The disk of size 0 is given a proper boot record to show that the
// size alone decides.
INSTANTIATE_TEST_SUITE_P(
    Table, NoPartitionTable,
    testing::Values(NoTableCase{"BootRecordInSectorZero", 512, 2880 * 512, sectors::BootRecord(sectors::Bpb{}), true},
                    NoTableCase{"BlankDisk", 512, 64 * 512, {}, true},
                    NoTableCase{"SectorTooSmallForATable", 256, 64 * 256,
                                std::vector<std::uint8_t>(256, 0x55), true},
                    NoTableCase{"DiskSizeUnknown", 512, 0, BootRecordWithEntries({{0x06, 1, 1}}), false},
                    NoTableCase{"DiskSmallerThanASector", 512, 511, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartitionWords, SchemesAndFaultsAreCodePage932)
{
    // "MBR" stays ASCII; the Japanese words arrive as code page 932 bytes.
    EXPECT_EQ(DescribeScheme(PartitionScheme::kMbr), "MBR");
    EXPECT_EQ(DescribeScheme(PartitionScheme::kGptBackup),
              "GPT (\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x83\x77\x83\x62\x83\x5F)");
    PartitionFault fault;
    fault.kind = Kind::kEntryOverlaps;
    fault.gpt = true;
    fault.number = 5;
    fault.other = 4;
    const CString text = DescribeFault(fault);
    // Left counts bytes, not characters: five for "GPT: ", fourteen for seven two-byte characters
    // and three for the number between its spaces make 22. The wording after the partition number
    // is not pinned.
    EXPECT_EQ(text.Left(22), "GPT: \x83\x70\x81\x5B\x83\x65\x83\x42\x83\x56\x83\x87\x83\x93 5 ");
}

}  // namespace
