/*
 * Turns a packed directory timestamp into Unix seconds: the bit fields are cut out and checked,
 * the date becomes a day count, and the time of day is added. For exFAT the odd second and the
 * zone correction follow. `seconds` is written only once the fields have passed.
 */
#include "EntryTime.h"

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // The year starts in March here, so that the leap day comes last: 1970-01-01 is year 1969, day
    // 306, and gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

}  // namespace

bool EntryTimeToUnix(std::uint32_t stamp, std::uint8_t centiseconds, std::uint8_t utcOffset, bool exFat,
                     std::int64_t& seconds)
{
    //   bits 31..25 year - 1980 | 24..21 month | 20..16 day | 15..11 hour | 10..5 minute | 4..0 seconds / 2
    if (stamp == 0)
        return false;
    const unsigned year = 1980 + (stamp >> 25);
    const unsigned month = stamp >> 21 & 0x0F;
    const unsigned day = stamp >> 16 & 0x1F;
    const unsigned hour = stamp >> 11 & 0x1F;
    const unsigned minute = stamp >> 5 & 0x3F;
    const unsigned second = (stamp & 0x1F) * 2;
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return false;
    seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    if (exFat) {
        // The stamp counts seconds in twos; 150 here adds the odd one.
        if (centiseconds < 200)
            seconds += centiseconds / 100;
        // 0xA4 is 36 quarters, nine hours ahead, so 32,400 seconds come off; 0xEC is -20, and
        // 18,000 are added.
        if ((utcOffset & 0x80) != 0) {
            // Seven bits, two's complement, in 15-minute steps: the local time is UTC plus it.
            const int quarters = (utcOffset & 0x40) != 0 ? static_cast<int>(utcOffset & 0x7F) - 128 : utcOffset & 0x7F;
            seconds -= static_cast<std::int64_t>(quarters) * 15 * 60;
        }
    }
    return true;
}
