// Arbitrary bytes and UTF-16 units through both directions of the code page
// conversion: the display direction must keep every byte (one or two bytes a
// character), the other must stay within its room.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int room = data[0] % 40;
    ++data;
    --size;

    const std::u16string text = MultiByteToUnicode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (text.size() > size || 2 * text.size() < size)
        std::abort();

    std::vector<char16_t> units(size / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::vector<char> out(room == 0 ? 1 : static_cast<std::size_t>(room));
    const int written = WideCharToMultiByte(units.data(), static_cast<int>(units.size()), out.data(), room);
    if (written < 0 || written > room || (written == 0 && !units.empty() && room >= 2 * static_cast<int>(units.size())))
        std::abort();
    return 0;
}
