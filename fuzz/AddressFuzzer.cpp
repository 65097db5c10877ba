// Any text typed into the address box and any sector size: the parsed value
// is that of the text's last 16 hexadecimal digits (0 for a text with any
// other character), the aligned address is a whole multiple of the sector
// size within one sector of the value, toward zero, and the address box's
// text of it reads back as the same address.
//
// Input: the sector size (4 bytes, little-endian; 0 is skipped), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/CString.h"
#include "render/Navigation.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The same value by another road: only the last 16 digits can reach the
// 64 bits, so the earlier ones are checked and then dropped.
std::uint64_t ExpectedValue(std::string_view text)
{
    for (const char c : text)
        if (DigitValue(c) < 0)
            return 0;
    if (text.size() > 16)
        text.remove_prefix(text.size() - 16);
    std::uint64_t value = 0;
    for (const char c : text)
        value = value * 16 + static_cast<std::uint64_t>(DigitValue(c));
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t bytesPerSector = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t{data[3]} << 24);
    if (bytesPerSector == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    const std::int64_t value = ParseHexAddress(text);
    Require(static_cast<std::uint64_t>(value) == ExpectedValue(text));

    const std::int64_t aligned = AlignToSector(value, bytesPerSector);
    const auto b = static_cast<std::int64_t>(bytesPerSector);
    Require(aligned % b == 0);
    if (value >= 0)
        Require(aligned >= 0 && aligned <= value && value - aligned < b);
    else
        Require(aligned <= 0 && aligned >= value && aligned - value < b);

    const CString shown = CString::Format("%I64x", aligned);
    Require(ParseHexAddress(shown.View()) == aligned);
    return 0;
}
