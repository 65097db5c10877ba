#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/DirEntries.h"
#include "render/FatEntries.h"
#include "render/PageText.h"

namespace {

// Sector sizes that drives report and sizes that they do not, rendered from a
// heap block of exactly that size, so that the sanitizers see any read beyond
// it. Every byte is 0x0F: every entry looks like a long-name piece and every
// FAT12 row reaches for the byte after it.
struct SizeCase {
    std::uint32_t bytesPerSector;
    RowInterpretation interpretation;
    FatType fatType;
};

class SectorSize : public testing::TestWithParam<SizeCase> {};

ColumnProducers RealProducers(const FatLayout& layout)
{
    ColumnProducers producers;
    producers.fatEntries = [layout](std::int64_t rowAddress, RowView row, bool notLastRow) {
        return FormatFatEntries(true, layout, rowAddress, row, notLastRow);
    };
    producers.dirEntryHead = FormatDirEntryHead;
    producers.dirEntryTail = FormatDirEntryTail;
    return producers;
}

TEST_P(SectorSize, EveryByteIsShownAndNothingIsReadBeyondTheSector)
{
    const std::uint32_t size = GetParam().bytesPerSector;
    const std::unique_ptr<std::uint8_t[]> sector(new std::uint8_t[size]);
    for (std::uint32_t i = 0; i < size; ++i)
        sector[i] = 0x0F;
    FatLayout layout;
    layout.valid = true;
    layout.fat1Start = 0;
    layout.fat2Start = 1 << 20;
    layout.rootStart = 1 << 21;
    layout.fatType = GetParam().fatType;

    const CString page = FormatPageText(0, sector.get(), size, GetParam().interpretation, RealProducers(layout));

    std::string_view text = page.View();
    std::uint32_t rows = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        const std::string_view line = text.substr(0, end);
        const std::uint32_t rowBytes = std::min<std::uint32_t>(16, size - rows * 16);
        char address[16];
        std::snprintf(address, sizeof address, "%08x", rows * 16);
        EXPECT_EQ(line.substr(0, 8), address);
        // Every byte of the row is in the groups; blanks only after them.
        const std::string_view groups = line.substr(8, 36);
        EXPECT_EQ(std::count(groups.begin(), groups.end(), '0') + std::count(groups.begin(), groups.end(), 'f'),
                  static_cast<std::ptrdiff_t>(2 * rowBytes)) << line;
        EXPECT_EQ(line.size() >= 45 ? line[44] : '\0', ' ') << line;
        ++rows;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 2);
    }
    EXPECT_EQ(rows, (size + 15) / 16);
}

std::vector<SizeCase> SizeCases()
{
    const std::pair<RowInterpretation, FatType> kinds[] = {
        {RowInterpretation::Plain, kFatType12},      {RowInterpretation::FatEntries, kFatType12},
        {RowInterpretation::FatEntries, kFatType16}, {RowInterpretation::FatEntries, kFatType32},
        {RowInterpretation::DirectoryEntries, kFatType12}};
    std::vector<SizeCase> cases;
    for (const std::uint32_t size : {4096u, 520u, 256u, 40u, 24u, 17u, 1u})
        for (const auto& [interpretation, type] : kinds)
            cases.push_back({size, interpretation, type});
    return cases;
}

std::string SizeCaseName(const testing::TestParamInfo<SizeCase>& info)
{
    static constexpr const char* kNames[] = {"Plain", "Fat", "Directory"};
    std::string name = std::to_string(info.param.bytesPerSector) + kNames[static_cast<int>(info.param.interpretation)];
    if (info.param.interpretation == RowInterpretation::FatEntries)
        name += info.param.fatType == kFatType12 ? "12" : info.param.fatType == kFatType16 ? "16" : "32";
    return name;
}

INSTANTIATE_TEST_SUITE_P(PageText, SectorSize, testing::ValuesIn(SizeCases()), SizeCaseName);

// In a 520-byte sector the last row holds 8 bytes: as a directory head its
// entry does not fit, so it shows its characters; the FAT rows show the
// entries that fit in the bytes it has.
TEST(SectorSize, LastRowOfA520ByteSector)
{
    std::vector<std::uint8_t> sector(520, 0);
    for (std::size_t i = 512; i < 520; ++i)
        sector[i] = static_cast<std::uint8_t>(0x41 + i - 512);
    const RowView last(sector.data(), sector.size(), 512);
    EXPECT_EQ(FormatDirEntryHead(last).View(), "ABCDEFGH");
    EXPECT_EQ(FormatFat16Entries(last).View(), "16961174751798918503");
    EXPECT_EQ(FormatFat32Entries(last).View(), " 44434241 48474645");
    EXPECT_EQ(FormatFat12Entries(512, last, false).View(), " 834 1092 1605 1140");
}

}  // namespace
