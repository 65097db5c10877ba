/*
 * Builds the texts for numbers, addresses, FAT types and mapfile statuses. Both grouping functions
 * work on decimal digits already written out, the signed one by cutting whole groups and the
 * unsigned one digit by digit. Parsing an address is left to ParseHexAddress.
 */
#include "Formatting.h"

#include <string>

#include "platform/dialog/ResourceModule.h"
#include "render/Navigation.h"

CString FormatGrouped(std::int64_t value)
{
    const CString text = CString::Format("%I64d", value);
    // The sign stands before the grouped digits: -1,024, never -,512.
    const int signLength = value < 0 ? 1 : 0;
    // The sign is cut from the text rather than the value negated, so the smallest int64, which
    // has no positive counterpart, needs no special case.
    const CString digits = text.Mid(signLength);
    const int length = digits.GetLength();
    // What is left over from threes leads: "1234567" has 7 digits, so "1" comes first, then "234"
    // and "567".
    const int first = length % 3;
    CString result = text.Left(signLength) + digits.Left(first);
    for (int i = first; i < length; i += 3) {
        // With a length divisible by three the leading group is empty and i starts at 0, where a
        // comma would stand before the first digit.
        if (i != 0)
            result += ",";
        result += digits.Mid(i, 3);
    }
    return result;
}

CString FormatGroupedUnsigned(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: in "1024" at i = 1, with three
        // left.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return CString(grouped);
}

CString FormatAddress(std::int64_t value)
{
    // A negative value prints as its two's complement, so -1 gives sixteen f digits.
    return CString::Format("%08I64x", value);
}

CString FatTypeName(FatType code)
{
    switch (code) {
    case kFatType12: return "FAT12";
    case kFatType16: return "FAT16";
    case kFatTypeExFat: return "exFAT";
    default: return "FAT32";
    }
}

std::int64_t ParseHex(const CString& text)
{
    return ParseHexAddress(text.View());
}

CString MapfileStatusText(MapfileStatus status)
{
    switch (status) {
    case MapfileStatus::kFinished:
        return ResourceText("+ 読み込み済み");
    case MapfileStatus::kBadSector:
        return ResourceText("- 読めない");
    case MapfileStatus::kNonTried:
        return ResourceText("? 未試行");
    case MapfileStatus::kNonTrimmed:
        return ResourceText("* 未整理");
    case MapfileStatus::kNonScraped:
        return ResourceText("/ 未分割");
    case MapfileStatus::kFilling:
        return ResourceText("F 埋め込み中");
    case MapfileStatus::kGenerating:
        return ResourceText("G 生成中");
    }
    return CString();
}
