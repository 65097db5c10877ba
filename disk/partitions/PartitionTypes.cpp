/*
 * Translates partition type codes into names for display and decides which MBR types are extended.
 * The names come from linear searches of two fixed tables, by type byte or by GUID text. MBR names
 * pass through CodePageText on the way out, while the GPT names are plain ASCII and are returned
 * as they are.
 */
#include "PartitionTypes.h"

#include <algorithm>
#include <string>

#include "platform/text/CodePage.h"

namespace {

struct MbrType {
    std::uint8_t type;
    const char16_t* name;
};

constexpr MbrType kMbrTypes[] = {
    {0x01, u"FAT12"},
    {0x04, u"FAT16 (32 MiB 未満)"},
    {0x05, u"拡張"},
    {0x06, u"FAT16"},
    {0x07, u"NTFS / exFAT"},
    {0x0B, u"FAT32"},
    {0x0C, u"FAT32 (LBA)"},
    {0x0E, u"FAT16 (LBA)"},
    {0x0F, u"拡張 (LBA)"},
    {0x11, u"隠し FAT12"},
    {0x14, u"隠し FAT16 (32 MiB 未満)"},
    {0x16, u"隠し FAT16"},
    {0x17, u"隠し NTFS / exFAT"},
    {0x1B, u"隠し FAT32"},
    {0x1C, u"隠し FAT32 (LBA)"},
    {0x1E, u"隠し FAT16 (LBA)"},
    {0x27, u"Windows 回復環境"},
    {0x42, u"Windows ダイナミックディスク"},
    {0x82, u"Linux スワップ"},
    {0x83, u"Linux"},
    {0x85, u"Linux 拡張"},
    {0x8E, u"Linux LVM"},
    {0xA5, u"FreeBSD"},
    {0xA6, u"OpenBSD"},
    {0xA9, u"NetBSD"},
    {0xAF, u"Apple HFS / HFS+"},
    {0xEE, u"GPT 保護"},
    {0xEF, u"EFI システム"},
    {0xFD, u"Linux RAID"},
};

struct GptType {
    const char* guid;
    const char* name;
};

// The GUIDs must be written in lowercase with hyphens, because GptTypeName compares them with the
// text that GuidText makes. An entry in capitals would not match.
constexpr GptType kGptTypes[] = {
    {"c12a7328-f81f-11d2-ba4b-00a0c93ec93b", "EFI System"},
    {"ebd0a0a2-b9e5-4433-87c0-68b6b72699c7", "Microsoft basic data"},
    {"e3c9e316-0b5c-4db8-817d-f92df00215ae", "Microsoft reserved"},
    {"de94bba4-06d1-4d40-a16a-bfd50179d6ac", "Windows recovery"},
    {"0fc63daf-8483-4772-8e79-3d69d8477de4", "Linux filesystem"},
    {"0657fd6d-a4ab-43c4-84e5-0933c84b4f4f", "Linux swap"},
    {"e6d6d379-f507-44c2-a23c-238f2a3df928", "Linux LVM"},
    {"a19d880f-05fc-4d3b-a006-743f0f84911e", "Linux RAID"},
    {"4f68bce3-e8cd-4db1-96e7-fbcaf984b709", "Linux root (x86-64)"},
    {"933ac7e1-2eb4-4f13-b844-0e14e2aef915", "Linux home"},
    {"21686148-6449-6e6f-744e-656564454649", "BIOS boot"},
    {"48465300-0000-11aa-aa11-00306543ecac", "Apple HFS+"},
    {"7c3457ef-0000-11aa-aa11-00306543ecac", "APFS"},
    {"426f6f74-0000-11aa-aa11-00306543ecac", "Apple boot"},
};

}  // namespace

CString CodePageText(std::u16string_view text)
{
    // Two bytes a unit at most: every character of the code page is one or
    // two, and a unit it lacks becomes '?'. Nothing to convert gives 0.
    std::string bytes(text.size() * 2, '\0');
    // The return value is the number of bytes written, which may be less than the room given:
    // three ASCII characters get six bytes and use three.
    const int written = WideCharToMultiByte(text.data(), static_cast<int>(text.size()), bytes.data(),
                                            static_cast<int>(bytes.size()));
    // Cuts off the unused zero bytes. A negative result counts as 0, since it would otherwise
    // become a huge size.
    bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    return CString(std::move(bytes));
}

CString MbrTypeName(std::uint8_t type)
{
    for (const MbrType& known : kMbrTypes)
        if (known.type == type)
            return CodePageText(known.name);
    return CodePageText(u"不明");
}

bool IsExtendedType(std::uint8_t type)
{
    // The same three types that kMbrTypes names as extended. MbrReader uses this test both to find
    // the container and to recognise links in its chain, so a type added here changes both.
    return type == 0x05 || type == 0x0F || type == 0x85;
}

CString GuidText(const std::uint8_t* g)
{
    // The first three fields are printed from their highest byte down, the last eight bytes in
    // stored order: 28 73 2a c1 on disk becomes "c12a7328".
    return CString::Format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", g[3], g[2], g[1], g[0],
                           g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
}

CString GptTypeName(const std::uint8_t* guid)
{
    const CString text = GuidText(guid);
    for (const GptType& known : kGptTypes)
        if (text == known.guid)
            return known.name;
    // An unknown type stays identifiable by its GUID.
    return text;
}
