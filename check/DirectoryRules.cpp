/*
 * Tests the raw fields of a directory entry without keeping state: dates and times by the range of
 * their packed parts, short names byte by byte up to the first fault.
 */
#include "DirectoryRules.h"

#include <cstring>

#include "CFindingList.h"

namespace dirrules {

bool IsValidDate(std::uint16_t date)
{
    if (date == 0)
        return true;
    // February has 29 here so that the leap year test below decides: 29 February 2100 fails, as
    // 2100 divides by 100 but not by 400.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int day = date & 0x1F;
    const int month = date >> 5 & 0x0F;
    const int year = 1980 + (date >> 9);
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day < 29 || leap;
}

bool IsValidTime(std::uint16_t time)
{
    // Seconds are stored in steps of two, so 29 means 58.
    return (time & 0x1F) <= 29 && (time >> 5 & 0x3F) <= 59 && (time >> 11) <= 23;
}

std::string ShortNameFault(const std::uint8_t* name)
{
    if (name[0] == ' ')
        return "名前が空白で始まる";
    // Characters a short name may not hold; the second byte of a code page
    // 932 character may be any of them.
    static constexpr char kForbidden[] = "\"*+,./:;<=>?[\\]|";
    for (int i = 0; i < 11; ++i) {
        const std::uint8_t c = name[i];
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            // A lead byte takes the next byte with it unless it ends the name (7) or the extension
            // (10), where no second byte can follow.
            if (i != 7 && i != 10) {
                ++i;
                continue;
            }
        }
        // A first byte of 0x05 stands for 0xE5, which would otherwise mark the entry as deleted.
        if (c < 0x20 && !(i == 0 && c == 0x05))
            return "制御文字 " + HexText(c) + " がある (バイト " + std::to_string(i) + ")";
        if (c == 0x7F || (c != 0 && std::strchr(kForbidden, c) != nullptr))
            return std::string("使えない文字 '") + static_cast<char>(c) + "' がある (バイト " + std::to_string(i) + ")";
        if (c >= 'a' && c <= 'z')
            return std::string("小文字 '") + static_cast<char>(c) + "' がある (バイト " + std::to_string(i) + ")";
    }
    return {};
}

}  // namespace dirrules
