/*
 * Turns the text of a mapfile into a CMapfile in one pass. ReadMapfile cuts the text into lines
 * and Split cuts a line into fields; the first line with fields goes to ReadStatusLine, later ones
 * to ReadBlockLine, which appends to a local map. The first fault ends the pass: CLineReader
 * writes it into the caller's error and returns false. The caller's map is replaced only after the
 * last line has passed.
 */
#include "MapfileReader.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// A status line has two or three fields and a block line three: a fourth
// only says that there are too many.
constexpr int kMostFields = 4;

// The views point into the text given to ReadMapfile, so they hold only while that text lives.
struct Fields {
    std::string_view field[kMostFields];
    int count = 0;
};

// White space as sscanf skips it; CR makes CR LF files read as LF ones.
constexpr bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The fields of a line before its comment. A '#' inside a field is no
// comment: "+#x" is one field.
Fields Split(std::string_view line)
{
    Fields fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        if (i == line.size() || line[i] == '#')
            break;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // A fifth field is dropped here, before it could be written past the array; the count of 4
        // already makes both line readers refuse the line.
        if (fields.count == kMostFields)
            break;
        fields.field[fields.count++] = line.substr(start, i - start);
    }
    return fields;
}

// 99 is above every base used, so the one test `digit >= base` refuses a letter such as 'g' as
// well as an '8' in an octal number.
constexpr int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// An integer as strtoll with base 0 reads it (or base 10 for the pass), but
// only when it takes the whole field and fits in 64 bits. "-0" is 0, as it
// is for ddrescue.
MapfileFault ParseNumber(std::string_view text, bool decimalOnly, std::int64_t& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The prefix picks the base: "0x10" is 16, "010" is 8, whose leading 0 stays as a harmless
    // digit. A lone "0" is too short for either case and is read as decimal. "0x" with nothing
    // after it ends up with no digits and is refused below.
    if (!decimalOnly && text.size() - i >= 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (!decimalOnly && text.size() - i >= 2 && text[i] == '0') {
        base = 8;
    }
    if (i == text.size())
        return MapfileFault::kBadNumber;
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base)
            return MapfileFault::kBadNumber;
        // Tested before multiplying, so that v never passes the largest int64. For
        // 0x8000000000000000, v is 2^59 before the last digit and the limit is 2^59 - 1, so it is
        // refused; 0x7FFFFFFFFFFFFFFF just meets the limit.
        if (v > (kLargest - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return MapfileFault::kBadNumber;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    // The sign counts only after all digits are read: "-12x" is a bad number, "-12" a negative
    // one. `value` is written on success alone.
    if (negative && v != 0)
        return MapfileFault::kNegativeNumber;
    value = static_cast<std::int64_t>(v);
    return MapfileFault::kNone;
}

bool ParseStatus(std::string_view text, bool block, MapfileStatus& status)
{
    // The length is tested first, so text[0] is not read from an empty field.
    if (text.size() != 1 || !(block ? IsBlockStatus(text[0]) : IsPhaseStatus(text[0])))
        return false;
    status = static_cast<MapfileStatus>(text[0]);
    return true;
}

class CLineReader {
public:
    explicit CLineReader(MapfileError& error) : m_error(error) {}

    bool Fail(std::size_t line, MapfileFault fault)
    {
        m_error.line = line;
        m_error.fault = fault;
        char text[160];
        std::snprintf(text, sizeof text, "line %zu: %s", line, DescribeMapfileFault(fault));
        m_error.message = text;
        return false;
    }

    // Fail must run first, as it sets the message that the two positions are added to. For a block
    // at 0x400 after one ending at 0x200, the message names both numbers.
    bool FailBetween(std::size_t line, MapfileFault fault, std::int64_t previousEnd, std::int64_t pos)
    {
        Fail(line, fault);
        char text[160];
        std::snprintf(text, sizeof text, " (the block before ends at 0x%" PRIX64 ", this one begins at 0x%" PRIX64 ")",
                      static_cast<std::uint64_t>(previousEnd), static_cast<std::uint64_t>(pos));
        m_error.message += text;
        return false;
    }

    bool ReadStatusLine(std::size_t line, const Fields& fields, CMapfile& mapfile)
    {
        if (fields.count < 2)
            return Fail(line, MapfileFault::kMissingField);
        if (fields.count > 3)
            return Fail(line, MapfileFault::kExtraField);
        std::int64_t pos = 0;
        if (const MapfileFault fault = ParseNumber(fields.field[0], false, pos); fault != MapfileFault::kNone)
            return Fail(line, fault);
        MapfileStatus status{};
        if (!ParseStatus(fields.field[1], false, status))
            return Fail(line, MapfileFault::kUnknownStatus);
        // ddrescue before 1.20 wrote no pass; it is then the first.
        std::int64_t pass = 1;
        // The pass is held in 64 bits until it is known to fit an int, so the cast below cannot
        // cut it. A negative or overflowing pass is reported as kBadPass too, not as the fault
        // ParseNumber gave.
        if (fields.count == 3 && (ParseNumber(fields.field[2], true, pass) != MapfileFault::kNone || pass < 1 ||
                                  pass > std::numeric_limits<int>::max()))
            return Fail(line, MapfileFault::kBadPass);
        mapfile.SetCurrent(pos, status, static_cast<int>(pass));
        return true;
    }

    bool ReadBlockLine(std::size_t line, const Fields& fields, CMapfile& mapfile)
    {
        if (fields.count < 3)
            return Fail(line, MapfileFault::kMissingField);
        if (fields.count > 3)
            return Fail(line, MapfileFault::kExtraField);
        MapfileBlock block;
        for (int i = 0; i < 2; ++i)
            if (const MapfileFault fault = ParseNumber(fields.field[i], false, i == 0 ? block.pos : block.size);
                fault != MapfileFault::kNone)
                return Fail(line, fault);
        if (!ParseStatus(fields.field[2], true, block.status))
            return Fail(line, MapfileFault::kUnknownStatus);
        // ddrescue writes "0 0 ?" as the one block of an empty domain; it
        // holds nothing, but what follows must then begin at 0.
        if (block.size == 0 && block.pos == 0 && mapfile.IsEmpty() && !m_sawEmptyStart) {
            m_sawEmptyStart = true;
            return true;
        }
        // The empty start was never appended, so the map cannot tell that a block ended at 0. "0 0
        // ?" followed by a block at 0x200 is therefore found to be a gap here.
        if (m_sawEmptyStart && mapfile.IsEmpty() && block.pos > 0 && block.size > 0)
            return FailBetween(line, MapfileFault::kGap, 0, block.pos);
        // Taken before Append, so the message gives the end as it stood without this block.
        const std::int64_t previousEnd = mapfile.GetEnd();
        MapfileFault fault = MapfileFault::kNone;
        if (mapfile.Append(block, fault))
            return true;
        if (fault == MapfileFault::kGap || fault == MapfileFault::kOverlap)
            return FailBetween(line, fault, previousEnd, block.pos);
        return Fail(line, fault);
    }

private:
    MapfileError& m_error;
    bool m_sawEmptyStart = false;
};

}  // namespace

bool ReadMapfile(std::string_view text, CMapfile& mapfile, MapfileError& error)
{
    CMapfile read;
    CLineReader reader(error);
    bool haveStatusLine = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const Fields fields = Split(line);
        // Blank and comment lines are skipped only after being counted, so reported line numbers
        // match the file.
        if (fields.count == 0)
            continue;
        if (!(haveStatusLine ? reader.ReadBlockLine(lineNumber, fields, read)
                             : reader.ReadStatusLine(lineNumber, fields, read)))
            return false;
        haveStatusLine = true;
    }
    if (!haveStatusLine)
        return reader.Fail(lineNumber, MapfileFault::kNoStatusLine);
    mapfile = std::move(read);
    error = MapfileError();
    return true;
}
