/*
 * Reads names out of raw 32-byte directory entries and makes them fit to show. Short names go
 * through ShortName, with ShortNameChecksum giving the value that ties long-name pieces to them.
 * Long names take two steps: PieceUnits collects the units of the pieces, and UnitsText cuts and
 * quotes them.
 */
#include "FatNames.h"

#include <string_view>

#include "FieldText.h"
#include "disk/bytes/LittleEndian.h"

namespace fatnames {

namespace {

constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kEscapedE5 = 0x05;
constexpr std::size_t kName1 = 1;
constexpr std::size_t kName2 = 14;
constexpr std::size_t kName3 = 28;

}  // namespace

// Rotates the sum right by one bit, then adds the next byte modulo 256, over all 11 bytes, padding
// included. For a name starting "AB": 0x41, rotated to 0xA0, plus 0x42 gives 0xE2.
std::uint8_t ShortNameChecksum(const std::uint8_t* name)
{
    std::uint8_t sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
    return sum;
}

bool IsDotEntry(const std::uint8_t* e)
{
    return std::string_view(reinterpret_cast<const char*>(e), 11) == ".          " ||
           std::string_view(reinterpret_cast<const char*>(e), 11) == "..         ";
}

// Only trailing spaces are dropped: "README  TXT" becomes "README.TXT", and a blank extension
// leaves no dot.
CString ShortName(const std::uint8_t* e)
{
    int base = 8;
    while (base > 0 && e[base - 1] == ' ')
        --base;
    int extension = 3;
    while (extension > 0 && e[8 + extension - 1] == ' ')
        --extension;
    std::string name;
    for (int i = 0; i < base; ++i) {
        std::uint8_t c = e[i];
        if (i == 0 && c == kDeleted)
            c = '?';
        else if (i == 0 && c == kEscapedE5)
            c = kDeleted;
        name += c < 0x20 || c == 0x7F ? '.' : static_cast<char>(c);
    }
    if (extension > 0) {
        name += '.';
        for (int i = 0; i < extension; ++i)
            name += e[8 + i] < 0x20 || e[8 + i] == 0x7F ? '.' : static_cast<char>(e[8 + i]);
    }
    return CString("\"") + CString(std::move(name)) + CString("\"");
}

// Appends without clearing, so the caller must pass a name's pieces in reading order.
void PieceUnits(const std::uint8_t* e, std::u16string& units)
{
    static constexpr struct {
        std::size_t offset;
        int count;
    } kRuns[] = {{kName1, 5}, {kName2, 6}, {kName3, 2}};
    for (const auto& run : kRuns)
        for (int i = 0; i < run.count; ++i)
            units.push_back(static_cast<char16_t>(ReadLe16(e + run.offset + 2 * static_cast<std::size_t>(i))));
}

CString UnitsText(std::u16string units)
{
    constexpr char16_t kEnds[] = {0x0000, 0xFFFF};
    // Cuts before the control-character loop, which would otherwise turn the terminator into a
    // dot.
    if (const auto end = units.find_first_of(std::u16string_view(kEnds, 2)); end != std::u16string::npos)
        units.resize(end);
    for (char16_t& unit : units)
        if (unit < 0x20 || unit == 0x7F)
            unit = u'.';
    return CString("\"") + fieldtext::Jp(units) + CString("\"");
}

}  // namespace fatnames
