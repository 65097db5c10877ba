// FormatPageText on the pages the dump shows most: a 512-byte sector in each
// interpretation, FAT and exFAT, and a 4096-byte sector. The FAT and
// directory pages use the same producers the page display hands in.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/DirEntries.h"
#include "render/ExFatEntries.h"
#include "render/FatEntries.h"
#include "render/PageText.h"

namespace {

// Bytes of every value, so that every column table entry is exercised.
std::vector<std::uint8_t> MixedSector(std::size_t size)
{
    std::vector<std::uint8_t> sector(size);
    // The fixed seed yields the same bytes in each run, so that timings of different runs can be
    // compared.
    std::uint32_t state = 0x12345678;
    for (auto& byte : sector) {
        state = state * 1664525 + 1013904223;
        // Arithmetic modulo 2^32 leaves the low bits of this generator with short cycles (the
        // lowest merely alternates), so the byte is taken from the top.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return sector;
}

// A FAT sector of a volume in use: chains of cluster numbers, some
// end-of-chain marks and free entries.
std::vector<std::uint8_t> FatSector(FatType type)
{
    std::vector<std::uint8_t> sector(512, 0);
    // Types other than kFatType32 get two-byte entries, so the exFAT benchmark asks for kFatType32
    // to obtain its four-byte ones.
    const std::size_t width = type == kFatType32 ? 4 : 2;
    for (std::size_t n = 0; n * width < sector.size(); ++n) {
        std::uint32_t value = static_cast<std::uint32_t>(n + 3);
        if (n % 7 == 6)
            value = 0x0FFFFFFF;
        // Tested after the end mark, so a free entry wins where both fall together: n = 76 leaves
        // 6 when divided by 7 and 10 when divided by 11, and is stored as 0.
        if (n % 11 == 10)
            value = 0;
        // Low byte first. With a width of two the upper half is dropped, so 0x0FFFFFFF becomes FF
        // FF, an end mark in FAT16 too.
        for (std::size_t i = 0; i < width; ++i)
            sector[n * width + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return sector;
}

// A directory sector: files with a long name of two pieces and their short
// entry, the mix that mtools and Windows write.
std::vector<std::uint8_t> DirectorySector()
{
    std::vector<std::uint8_t> sector(512, 0);
    const char16_t name[] = u"日本語のファイル名前付きの文書.txt";
    // Sixteen entries do not divide by three: five whole groups take entries 0 to 14, and entry 15
    // opens a sixth that the sector cuts off.
    for (std::size_t entry = 0; entry < 16; ++entry) {
        std::uint8_t* e = sector.data() + entry * 32;
        if (entry % 3 == 2) {
            // Eight characters of name and three of extension, without a dot; the count of 11
            // keeps the literal's closing zero out of the attribute byte.
            std::memcpy(e, "NIHONG~1TXT", 11);
            e[11] = 0x20;
            e[14] = 0x80; e[15] = 0x50; e[16] = 0x87; e[17] = 0x3E; e[22] = 0x7D; e[23] = 0xBF;
            e[26] = static_cast<std::uint8_t>(entry);
            // 0xB2D05E00 is 3000000000, a size beyond the range of a signed 32-bit number.
            e[28] = 0x00; e[29] = 0x5E; e[30] = 0xD0; e[31] = 0xB2;
            continue;
        }
        // The 13 UTF-16 units of a long-name entry lie in three runs, at 1, 14 and 28, around the
        // attribute, type and checksum bytes (11 to 13) and the cluster field (26 and 27).
        static constexpr std::size_t kPlaces[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        const std::size_t first = entry % 3 == 0 ? 13 : 0;
        for (std::size_t i = 0; i < 13; ++i) {
            const char16_t unit = name[first + i];
            e[kPlaces[i]] = static_cast<std::uint8_t>(unit);
            e[kPlaces[i] + 1] = static_cast<std::uint8_t>(unit >> 8);
        }
        // The pieces of a long name stand in reverse order before the short entry: 0x42 is piece 2
        // with the flag 0x40 for the last piece, 0x01 is piece 1.
        e[0] = static_cast<std::uint8_t>(entry % 3 == 0 ? 0x42 : 0x01);
        e[11] = 0x0F;
    }
    return sector;
}

// An exFAT directory sector: four files, each a file entry, a stream
// extension and two name entries of a Japanese name of 25 characters.
std::vector<std::uint8_t> ExFatDirectorySector()
{
    std::vector<std::uint8_t> sector(512, 0);
    const char16_t name[] = u"日本語のファイル名前付きの文書とその写し.txt";
    for (std::size_t set = 0; set < 4; ++set) {
        // A set is four entries of 32 bytes, so four sets of 128 bytes fill the 512-byte sector
        // exactly.
        std::uint8_t* file = sector.data() + set * 128;
        file[0] = 0x85;
        // The number of entries that follow in the set: the stream extension and two name entries.
        // It has to change along with the piece loop below.
        file[1] = 3;
        file[4] = 0x20;
        for (const std::size_t at : {std::size_t{8}, std::size_t{12}, std::size_t{16}}) {
            file[at] = 0x7D; file[at + 1] = 0xBF; file[at + 2] = 0x87; file[at + 3] = 0x3E;
        }
        std::uint8_t* stream = file + 32;
        stream[0] = 0xC0;
        // Bit 0 says that clusters may be allocated, bit 1 that they are contiguous and the FAT
        // holds no chain for them.
        stream[1] = 0x03;
        stream[3] = 25;
        stream[20] = static_cast<std::uint8_t>(6 + set);
        // The low bytes of the data length: 0x1388, or 5000 bytes. The upper bytes stay zero from
        // the vector's fill.
        stream[24] = 0x88; stream[25] = 0x13;
        for (std::size_t piece = 0; piece < 2; ++piece) {
            std::uint8_t* entry = file + 64 + piece * 32;
            entry[0] = 0xC1;
            for (std::size_t i = 0; i < 15 && piece * 15 + i < 25; ++i) {
                const char16_t unit = name[piece * 15 + i];
                entry[2 + 2 * i] = static_cast<std::uint8_t>(unit);
                entry[3 + 2 * i] = static_cast<std::uint8_t>(unit >> 8);
            }
        }
    }
    return sector;
}

// Places the first FAT at 0x4000, the second at 0x8000 and the root at 0xC000. The benchmarks'
// addresses depend on these bounds: 0x4200 is 512 bytes into the first FAT, and 0xC000 is the
// start of the root.
ColumnProducers Producers(FatType type)
{
    FatLayout layout;
    layout.valid = true;
    layout.fat1Start = 0x4000;
    layout.fat2Start = 0x8000;
    layout.fatEnd = 0xC000;
    layout.rootStart = 0xC000;
    layout.fatType = type;
    ColumnProducers producers;
    // The layout is captured by value because the producers are returned and outlive this
    // function's local.
    producers.fatEntries = [layout](std::int64_t rowAddress, RowView row, bool notLastRow) {
        return FormatFatEntries(true, layout, rowAddress, row, notLastRow);
    };
    const bool exFat = type == kFatTypeExFat;
    producers.dirEntryHead = exFat ? FormatExFatEntryHead : FormatDirEntryHead;
    producers.dirEntryTail = exFat ? FormatExFatEntryTail : FormatDirEntryTail;
    return producers;
}

// The caller builds the sector and the producers before the loop starts, so their cost stays out
// of the timing. Both are held by reference and live until the call returns.
void RunPage(benchmark::State& state, const std::vector<std::uint8_t>& sector, std::int64_t address,
             RowInterpretation interpretation, const ColumnProducers& producers)
{
    for (auto _ : state) {
        // The page is made and destroyed within each pass, so the text's own construction and
        // release are part of the measured time.
        CString page = FormatPageText(address, sector.data(), static_cast<std::uint32_t>(sector.size()), interpretation, producers);
        benchmark::DoNotOptimize(page.GetString());
    }
    // Counts the sector bytes taken in, not the longer text produced, so that the rates for 512
    // and 4096 bytes are comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sector.size()));
}

void BM_PlainPage512(benchmark::State& state)
{
    RunPage(state, MixedSector(512), 0x7E00, RowInterpretation::Plain, {});
}

void BM_PlainPage4096(benchmark::State& state)
{
    RunPage(state, MixedSector(4096), 0x7000, RowInterpretation::Plain, {});
}

// Uses mixed bytes because FatSector writes only entries of two or four whole bytes, while FAT12
// packs two entries into three bytes.
void BM_Fat12Page512(benchmark::State& state)
{
    RunPage(state, MixedSector(512), 0x4200, RowInterpretation::FatEntries, Producers(kFatType12));
}

void BM_Fat16Page512(benchmark::State& state)
{
    RunPage(state, FatSector(kFatType16), 0x4200, RowInterpretation::FatEntries, Producers(kFatType16));
}

void BM_Fat32Page512(benchmark::State& state)
{
    RunPage(state, FatSector(kFatType32), 0x4200, RowInterpretation::FatEntries, Producers(kFatType32));
}

void BM_DirectoryPage512(benchmark::State& state)
{
    RunPage(state, DirectorySector(), 0xC000, RowInterpretation::DirectoryEntries, Producers(kFatType16));
}

// The counterpart to the well-formed directory page: the same address and producers, but with
// arbitrary values in the name, attribute and other fields.
void BM_DirectoryPageOfRandomBytes512(benchmark::State& state)
{
    RunPage(state, MixedSector(512), 0xC000, RowInterpretation::DirectoryEntries, Producers(kFatType16));
}

// The sector is built as FAT32 for its four-byte entries, while the producers get the exFAT type.
void BM_ExFatFatPage512(benchmark::State& state)
{
    RunPage(state, FatSector(kFatType32), 0x4200, RowInterpretation::FatEntries, Producers(kFatTypeExFat));
}

void BM_ExFatDirectoryPage512(benchmark::State& state)
{
    RunPage(state, ExFatDirectorySector(), 0xC000, RowInterpretation::DirectoryEntries, Producers(kFatTypeExFat));
}

void BM_ExFatDirectoryPageOfRandomBytes512(benchmark::State& state)
{
    RunPage(state, MixedSector(512), 0xC000, RowInterpretation::DirectoryEntries, Producers(kFatTypeExFat));
}

}  // namespace

BENCHMARK(BM_PlainPage512);
BENCHMARK(BM_PlainPage4096);
BENCHMARK(BM_Fat12Page512);
BENCHMARK(BM_Fat16Page512);
BENCHMARK(BM_Fat32Page512);
BENCHMARK(BM_DirectoryPage512);
BENCHMARK(BM_DirectoryPageOfRandomBytes512);
BENCHMARK(BM_ExFatFatPage512);
BENCHMARK(BM_ExFatDirectoryPage512);
BENCHMARK(BM_ExFatDirectoryPageOfRandomBytes512);

BENCHMARK_MAIN();
