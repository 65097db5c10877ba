#include "FileRowText.h"

#include <cstddef>

#include "platform/dialog/ResourceModule.h"

CString FileStateText(FileState state)
{
    switch (state) {
    case FileState::kOk: return ResourceText("正常");
    case FileState::kDeleted: return ResourceText("削除");
    case FileState::kChainEndsEarly: return ResourceText("途中で切れる");
    case FileState::kCrossLinked: return ResourceText("交差リンク");
    case FileState::kChainLoops: return ResourceText("ループ");
    case FileState::kFolderMetTwice: return ResourceText("重複フォルダ");
    }
    return CString();
}

CString AttributeText(std::uint8_t attributes)
{
    static constexpr char kLetters[] = "RHSVDA";
    CString text;
    for (int bit = 0; bit < 6; ++bit)
        text += (attributes & (1u << bit)) != 0 ? kLetters[bit] : '-';
    return text;
}

namespace {

char Fold(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first byte of a double-byte character of code page 932.
bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

bool PathContains(std::string_view path, std::string_view needle)
{
    if (needle.empty())
        return true;
    for (std::size_t start = 0; start + needle.size() <= path.size();) {
        std::size_t i = 0;
        // Letters fold only where they stand alone: a trail byte in the
        // letter range compares as it is, as does every byte of the needle's
        // double-byte characters.
        bool inDouble = false;
        for (; i < needle.size(); ++i) {
            const char a = path[start + i];
            const char b = needle[i];
            const bool same = inDouble ? a == b : Fold(a) == Fold(b);
            if (!same)
                break;
            inDouble = !inDouble && IsLeadByte(static_cast<unsigned char>(b));
        }
        if (i == needle.size())
            return true;
        start += IsLeadByte(static_cast<unsigned char>(path[start])) ? 2 : 1;
    }
    return false;
}
