/*
 * Turns the values of a file row into display strings: states through a switch, attributes bit by
 * bit, names byte by byte. The functions share no state, and path matching is handed to
 * CPathMatcher.
 */
#include "FileRowText.h"

#include <cstddef>
#include <string>

#include "files/CPathMatcher.h"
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
    // Bit 0 is R and bit 5 is A, so 0x25 gives "R-S--A"; bits 6 and 7 are ignored.
    for (int bit = 0; bit < 6; ++bit)
        text += (attributes & (1u << bit)) != 0 ? kLetters[bit] : '-';
    return text;
}

bool PathContains(std::string_view path, std::string_view needle)
{
    return CPathMatcher(needle).Contains(path);
}

CString ShowControls(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Made unsigned first: where plain char is signed, bytes from 0x80 are negative, would
        // pass as below 0x20 and would index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        // Every one of them, even after a first byte: no character of code
        // page 932 ends in a control byte.
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return CString(shown);
}
