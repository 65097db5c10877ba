// The decoders on hand-made sectors, where one byte shows the fault, and
// exFAT's sums against the tests' own writer, which computes them apart
// from the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InspectedImage.h"
#include "inspect/CRowBuilder.h"
#include "inspect/CUpCaseTable.h"
#include "inspect/ExFatChecksum.h"
#include "inspect/FatBootDecoder.h"
#include "inspect/FsInfoDecoder.h"
#include "tests/support/ExFatEntrySet.h"

namespace {

// Fields cut to the sector: one before it, one across its start, one
// inside, one across its end, one after it.
TEST(RowBuilder, CutsFieldsToTheSectorAndSaysWhereTheyGoOn)
{
    std::vector<std::uint8_t> sector(512, 0xAB);
    // The sector spans bytes 4096 to 4607. Offsets passed to Field are counted from the same
    // origin as 4096, while a row's offset is counted from the sector's start.
    CRowBuilder rows(4096, sector.data(), 512);
    // Bytes 4000 to 4095 end just where the sector starts, so nothing of the field lies inside and
    // the builder returns null.
    EXPECT_EQ(rows.Field(4000, 96, "Before", "", ""), nullptr);
    ASSERT_NE(rows.Field(4090, 10, "Across", "", ""), nullptr);
    ASSERT_NE(rows.Field(4200, 4, "Inside", "", ""), nullptr);
    ASSERT_NE(rows.Field(4600, 100, "Past", "", ""), nullptr);
    EXPECT_EQ(rows.Field(4608, 4, "After", "", ""), nullptr);
    EXPECT_EQ(rows.Note(4608, "NoteAfter", "", ""), nullptr);
    const std::vector<StructureRow> all = rows.Take();
    // Calls that returned null must leave no row behind, so six calls give three rows.
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].offset, 0U);
    // The field covers 4090 to 4099. Six bytes fall before the sector and four are left, shown
    // from offset 0.
    EXPECT_EQ(all[0].length, 4U);
    EXPECT_EQ(Utf8(all[0].meaning), "前のセクタから続く");
    EXPECT_EQ(all[1].offset, 104U);
    EXPECT_EQ(Utf8(all[1].bytes), "ab ab ab ab");
    // 4600 - 4096 = 504, and only 8 of the 100 bytes fit before the sector ends at 512.
    EXPECT_EQ(all[2].offset, 504U);
    EXPECT_EQ(all[2].length, 8U);
    EXPECT_EQ(Utf8(all[2].meaning), "次のセクタへ続く");
}

TEST(RowBuilder, ShowsTheFirstBytesOfALongField)
{
    std::vector<std::uint8_t> sector(512, 0);
    CRowBuilder rows(0, sector.data(), 512);
    ASSERT_NE(rows.Field(0, 440, "BootCode", "", ""), nullptr);
    // 32 bytes are written out, then an ellipsis and the full length. The first has no space
    // before it, so the loop adds the other 31.
    std::string expected = "00";
    for (int i = 1; i < 32; ++i)
        expected += " 00";
    EXPECT_EQ(Utf8(rows.Rows()[0].bytes), expected + " … (440 バイト)");
}

// A FAT16 boot sector as mkfs.fat writes one for 32 MiB, then each check's
// fault made in it.
std::vector<std::uint8_t> Fat16BootSector(std::uint32_t size)
{
    std::vector<std::uint8_t> s(size, 0);
    const std::uint8_t head[] = {0xEB, 0x3C, 0x90, 'm', 'k', 'f', 's', '.', 'f', 'a', 't', 0x00, 0x02, 0x04, 0x04, 0x00,
                                 0x02, 0x00, 0x02, 0x00, 0x00, 0xF8, 0x40, 0x00, 0x20, 0x00, 0x40, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x80, 0x00, 0x29, 0x76, 0x72, 0x6F, 0x4D};
    // The 43 bytes of head run up to the volume label. They give 512-byte sectors, 4 sectors a
    // cluster, 4 reserved sectors, 2 FATs of 64 sectors, 512 root entries and, at byte 32, 65536
    // sectors in all.
    std::memcpy(s.data(), head, sizeof head);
    // 11 bytes of label and 8 of type name. The count of 19 keeps the literal's closing zero out
    // of the sector.
    std::memcpy(s.data() + 43, "NO NAME    FAT16   ", 19);
    s[510] = 0x55;
    s[511] = 0xAA;
    return s;
}

// What the decoder is told from outside the sector, chosen to agree with Fat16BootSector: 32 MiB
// of room is exactly its 65536 sectors of 512 bytes, and 0xF8 is its media byte. A change to one
// needs the same change in the other, or the unfaulted sector gets marked.
FatBootChecks Fat16Checks()
{
    FatBootChecks checks;
    checks.driveBytes = 512;
    checks.room = 32 << 20;
    checks.haveFat0 = true;
    checks.fat0 = 0xF8;
    checks.layout.valid = true;
    checks.layout.fatType = kFatType16;
    return checks;
}

// Gives the first field of that name, or null when the form decoded has none. The pointer leads
// into the rows of `fields`, which must outlive it.
const BootField* FieldNamed(CBootFields& fields, const char* name)
{
    for (const BootField& field : fields.Fields())
        if (field.name == name)
            return &field;
    return nullptr;
}

TEST(FatBootFields, CoverTheSectorInBothFormsAndEverySize)
{
    for (const std::uint32_t size : {512U, 1024U, 4096U}) {
        for (const bool fat32 : {false, true}) {
            std::vector<std::uint8_t> s = Fat16BootSector(size);
            if (fat32) {
                // A 16-bit FAT size of 0 is what selects the FAT32 form. The checks passed in
                // still say FAT16, so the sector's own bytes decide which fields are listed.
                s[22] = s[23] = 0;
                s[36] = 0x40;
            }
            CBootFields fields(s.data());
            DecodeFatBootFields(s.data(), size, Fat16Checks(), fields);
            // Each field must start where the one before it ended, which rules out gaps and
            // overlaps. The comparison with size after the loop rules out a missing tail.
            std::size_t next = 0;
            for (const BootField& field : fields.Fields()) {
                EXPECT_EQ(field.offset, next) << Utf8(field.name) << " at " << size << (fat32 ? " FAT32" : " FAT16");
                next = field.offset + field.length;
            }
            EXPECT_EQ(next, size);
            EXPECT_NE(FieldNamed(fields, fat32 ? "BPB_FATSz32" : "BS_DrvNum"), nullptr);
        }
    }
}

// One fault: the bytes written over a good sector at `offset`, the field that must then be marked,
// and how its problem text must begin. PrintTo makes GoogleTest show the case's name in place of
// the raw bytes.
struct BootFault {
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    const char* field;
    const char* problem;
    friend void PrintTo(const BootFault& c, std::ostream* out) { *out << c.name; }
};

// Each case counts on the rest of the sector staying good. NoTotal clears only the 32-bit total at
// 32, because the 16-bit one at 19 is already 0, and the mark is expected on the 16-bit field.
// SectorSizeNoneOfFour stores 0x0300, which is 768.
const BootFault kBootFaults[] = {
    {"JumpOfNeither", 0, {0xEB, 0x3C, 0x00}, "BS_jmpBoot", "eb ?? 90 か e9 ?? ?? のはず"},
    {"SectorSizeNoneOfFour", 11, {0x00, 0x03}, "BPB_BytsPerSec", "512, 1024, 2048, 4096 のいずれかのはず"},
    {"NoReservedSectors", 14, {0x00, 0x00}, "BPB_RsvdSecCnt", "0 ではいけない"},
    {"NoFats", 16, {0x00}, "BPB_NumFATs", "0 ではいけない"},
    {"NoRootOnFat16", 17, {0x00, 0x00}, "BPB_RootEntCnt", "FAT12/16 では 0 ではいけない"},
    {"NoTotal", 32, {0x00, 0x00, 0x00, 0x00}, "BPB_TotSec16", "BPB_TotSec16 と BPB_TotSec32 がどちらも 0"},
    {"MediaUnknown", 21, {0x12}, "BPB_Media", "0xf0 か 0xf8 から 0xff のはず"},
    {"HiddenSectorsWithoutPartition", 28, {0x3F}, "BPB_HiddSec", "パーティションのない媒体では 0 のはず"},
    {"NoSignature", 510, {0x55, 0x00}, "Signature_word", "0xaa55 のはず"},
};

class FatBootFault : public testing::TestWithParam<BootFault> {};

TEST_P(FatBootFault, MarksItsField)
{
    const BootFault& c = GetParam();
    std::vector<std::uint8_t> s = Fat16BootSector(512);
    {
        // Without the fault no field may be marked, so a mark found below comes from the changed
        // bytes alone.
        CBootFields clean(s.data());
        DecodeFatBootFields(s.data(), 512, Fat16Checks(), clean);
        for (const BootField& field : clean.Fields())
            EXPECT_TRUE(field.problem.IsEmpty()) << Utf8(field.name) << ": " << Utf8(field.problem);
    }
    std::memcpy(s.data() + c.offset, c.bytes.data(), c.bytes.size());
    CBootFields fields(s.data());
    DecodeFatBootFields(s.data(), 512, Fat16Checks(), fields);
    const BootField* field = FieldNamed(fields, c.field);
    ASSERT_NE(field, nullptr);
    // Only the beginning is compared, so the decoder may add details after it.
    EXPECT_EQ(Utf8(field->problem).substr(0, std::string(c.problem).size()), c.problem);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FatBootFault, testing::ValuesIn(kBootFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// On a larger sector the program wants 0x55 0xAA at its end too: a sector
// that has them only at 510 is marked there, with why the volume is not shown.
TEST(FatBootFields, LargeSectorWithoutEndSignatureSaysWhyNoVolumeIsShown)
{
    // The builder writes 0x55 0xAA at 510 whatever the size, so bytes 4094 and 4095 stay 0 here.
    std::vector<std::uint8_t> s = Fat16BootSector(4096);
    CBootFields fields(s.data());
    DecodeFatBootFields(s.data(), 4096, Fat16Checks(), fields);
    const BootField* end = FieldNamed(fields, "SectorEndSignature");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->offset, 4094U);
    EXPECT_EQ(Utf8(end->problem), "55 aa がないため、このプログラムはボリュームとして扱わない");
}

TEST(FsInfoFields, HintsAgainstTheCensus)
{
    std::vector<std::uint8_t> s(512, 0);
    const std::uint8_t lead[] = {0x52, 0x52, 0x61, 0x41};
    const std::uint8_t structure[] = {0x72, 0x72, 0x41, 0x61};
    std::memcpy(s.data(), lead, 4);
    std::memcpy(s.data() + 484, structure, 4);
    s[488] = 100;  // free count
    s[492] = 7;    // next free
    s[510] = 0x55;
    s[511] = 0xAA;
    FatCensus census;
    census.valid = true;
    census.freeCount = 100;
    census.firstFree = 9;
    // Captures by reference, so each call decodes the sector and census as they stand at that
    // moment, and the changes between the expectations take effect.
    const auto problemOf = [&](const char* name, bool checkHints, std::uint64_t lastCluster) {
        CBootFields fields(s.data());
        DecodeFsInfoFields(s.data(), 512, census, lastCluster, checkHints, fields);
        return Utf8(FieldNamed(fields, name)->problem);
    };
    EXPECT_EQ(problemOf("FSI_Free_Count", true, 1000), "");
    EXPECT_EQ(problemOf("FSI_TrailSig", true, 1000), "");
    census.freeCount = 99;
    EXPECT_EQ(problemOf("FSI_Free_Count", true, 1000), "古い: FAT1 の空きは 99");
    // A copy's hints are not kept up to date: only told, not marked.
    EXPECT_EQ(problemOf("FSI_Free_Count", false, 1000), "");
    // Clusters are numbered from 2, so a last cluster of 50 means 49 clusters. The stored 100 also
    // differs from the census's 99, but the impossible count is reported ahead of the stale one.
    EXPECT_EQ(problemOf("FSI_Free_Count", true, 50), "クラスタの数 49 より多い");
    // The stored hint is 7, past the last cluster 5.
    EXPECT_EQ(problemOf("FSI_Nxt_Free", true, 5), "クラスタ 2 から 5 のはず");
    // The count becomes 0xFFFFFFFF, FSInfo's value for an unknown count, which must be neither
    // stale nor too large.
    s[489] = s[490] = s[491] = 0xFF;
    s[488] = 0xFF;
    EXPECT_EQ(problemOf("FSI_Free_Count", true, 1000), "");
}

// exFAT's sums against the tests' own writer of entry sets.
TEST(ExFatSums, SetChecksumAndNameHashAgreeWithTheWriter)
{
    // An up-case table that maps a-z to A-Z and leaves the rest, compressed
    // as the format allows: an identity run, 26 capitals, another run.
    std::vector<std::uint8_t> table;
    // Appends one 16-bit unit, low byte first, as exFAT stores it.
    const auto put = [&table](std::uint16_t unit) {
        table.push_back(static_cast<std::uint8_t>(unit));
        table.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    // 0xFFFF followed by a count stands for that many units mapping to themselves. 'a' is 97, so
    // units 0 to 96 are covered and the next entry is for 'a' itself.
    put(0xFFFF);
    put('a');
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        put(c);
    put(0xFFFF);
    // The units left after 'z': 65536 - 122 - 1 = 65413. With 97 and 26 before them, the table
    // covers all 65536.
    put(static_cast<std::uint16_t>(0x10000 - 'z' - 1));
    CUpCaseTable upCase;
    upCase.Load(table.data(), table.size());
    ASSERT_TRUE(upCase.IsLoaded());
    EXPECT_EQ(upCase.Map(u'q'), u'Q');
    EXPECT_EQ(upCase.Map(u'Q'), u'Q');
    EXPECT_EQ(upCase.Map(u'あ'), u'あ');
    // A name entry holds 15 units, so these names of 18, 1, 12 and 33 units need one, two or three
    // name entries.
    for (const std::u16string name : {u"Long file name.txt", u"a", u"日本語のファイル.txt", u"MixedCase NAME with 17 more chars"}) {
        for (const bool deleted : {false, true}) {
            exfatimages::EntrySetFields fields;
            fields.name = name;
            fields.deleted = deleted;
            fields.length = 5000;
            fields.firstCluster = 7;
            const std::vector<std::uint8_t> set = exfatimages::MakeEntrySet(fields);
            const std::size_t entries = set.size() / 32;
            // The stored sum is at byte 2 of the set's first entry. Deleting clears the top bit of
            // an entry's type byte, which is itself summed, so SetChecksum is told which state the
            // set is in.
            EXPECT_EQ(exfatsum::SetChecksum(set.data(), entries, deleted), exfatimages::Le(set, 2, 2));
            // The hash is at byte 4 of the second entry. It is taken over the up-cased name, so it
            // also depends on the table loaded above.
            EXPECT_EQ(upCase.NameHash(name.data(), name.size()), exfatimages::Le(set, 32 + 4, 2));
        }
    }
}

TEST(ExFatSums, BootChecksumLeavesOutTheFlagsAndThePercentage)
{
    // The sum covers the first 11 sectors of the boot region; the twelfth holds the checksum.
    std::vector<std::uint8_t> region(11 * 512);
    for (std::size_t i = 0; i < region.size(); ++i)
        region[i] = static_cast<std::uint8_t>(i * 7);
    const std::uint32_t sum = exfatsum::BootChecksum(region.data(), 512);
    // Bytes 106 and 107 are VolumeFlags and 112 is PercentInUse.
    for (const std::size_t skipped : {106, 107, 112}) {
        std::vector<std::uint8_t> changed = region;
        changed[skipped] ^= 0xFF;
        EXPECT_EQ(exfatsum::BootChecksum(changed.data(), 512), sum) << skipped;
    }
    // The first and last bytes of the region and the neighbours of the skipped ones, so that a
    // skip one byte too wide or a range one byte short fails.
    for (const std::size_t summed : {0, 105, 108, 111, 113, 11 * 512 - 1}) {
        std::vector<std::uint8_t> changed = region;
        changed[summed] ^= 0xFF;
        // The sum rotates and adds, and both steps can be undone, so changing a single summed byte
        // is certain to change the result.
        EXPECT_NE(exfatsum::BootChecksum(changed.data(), 512), sum) << summed;
    }
}

}  // namespace
