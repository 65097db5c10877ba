/*
 * Turns names from a directory into names that Linux file systems take. EntryNameToUtf8 yields
 * UTF-8; MakeSafeName replaces what cannot stand in a name, then guards against empty and dot
 * names, and cuts to length last; NumberedName adds a number and falls back on MakeSafeName when
 * the result is too long. The cuts fall between UTF-8 characters, so they do not split one.
 */
#include "SafeNames.h"

#include "platform/text/CodePage.h"

namespace {

// NAME_MAX of Linux file systems, in bytes.
constexpr std::size_t kLongestName = 255;

void AddChange(std::string& change, std::string_view what)
{
    // Each kind of change is told once, however often it happens.
    if (change.find(what) != std::string::npos)
        return;
    if (!change.empty())
        change += "; ";
    change += what;
}

// The length of the well-formed UTF-8 character at `text`'s start; 0 when
// it is not one.
std::size_t CharacterLength(std::string_view text)
{
    // `text` must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || length > text.size())
        return 0;
    char32_t ch = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        const auto trail = static_cast<unsigned char>(text[i]);
        if ((trail & 0xC0) != 0x80)
            return 0;
        ch = ch << 6 | (trail & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length: C0 AF would decode to 0x2F, '/', but two bytes must reach at least 0x80,
    // so it is refused.
    if (ch < kLeast[length] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF)
        return 0;
    return length;
}

bool IsControl(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    // C1: U+0080 to U+009F, C2 80 to C2 9F.
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

}  // namespace

std::string EntryNameToUtf8(std::u16string_view wide, std::string_view multiByte)
{
    if (wide.empty())
        return MultiByteToUtf8(multiByte);
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t ch = wide[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (ch >= 0xD800 && ch <= 0xDFFF) {
            // Half a surrogate pair has no UTF-8 form.
            ch = 0xFFFD;
        }
        AppendUtf8(out, ch);
    }
    return out;
}

std::string MakeSafeName(std::string_view name, std::string& change)
{
    change.clear();
    std::string safe;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = CharacterLength(name.substr(at));
        if (length == 0) {
            safe += '_';
            AddChange(change, "a byte that is no UTF-8 became '_'");
            // One byte on only, so that a good character right after the bad byte is still read.
            ++at;
            continue;
        }
        const std::string_view character = name.substr(at, length);
        if (character == "/") {
            safe += '_';
            AddChange(change, "'/' became '_'");
        } else if (IsControl(character)) {
            safe += '_';
            AddChange(change, "a control character became '_'");
        } else {
            safe += character;
        }
        at += length;
    }
    // Tested after the replacements; these three would name no file, or a folder that is already
    // there.
    if (safe.empty() || safe == "." || safe == "..") {
        AddChange(change, safe.empty() ? "an empty name became '_'" : "the name '" + safe + "' got a '_' in front");
        safe.insert(0, "_");
    }
    if (safe.size() > kLongestName) {
        // Keep the extension, so that the file still opens with its program.
        const std::size_t dot = safe.rfind('.');
        // At most 16 bytes with its dot; a dot in front starts the name itself, not an extension.
        const std::string extension = dot != std::string::npos && dot > 0 && safe.size() - dot <= 16 ? safe.substr(dot) : "";
        std::size_t keep = kLongestName - extension.size();
        // `safe[keep]` is the first byte dropped: while it is a trail byte, the cut lies inside a
        // character. For 300 bytes ending in ".jpg", `keep` starts at 251.
        while (keep > 0 && (static_cast<unsigned char>(safe[keep]) & 0xC0) == 0x80)
            --keep;
        safe = safe.substr(0, keep) + extension;
        AddChange(change, "cut to the 255 bytes a file name may have");
    }
    return safe;
}

std::string NumberedName(std::string_view name, unsigned number)
{
    const std::string suffix = " (" + std::to_string(number) + ")";
    const std::size_t dot = name.rfind('.');
    // "a.jpg" becomes "a (2).jpg", and ".profile" becomes ".profile (2)".
    std::string numbered = dot == std::string_view::npos || dot == 0 ? std::string(name) + suffix
                                                                     : std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
    if (numbered.size() > kLongestName) {
        std::string unused;
        std::string shorter(name.substr(0, name.size() - std::min(name.size(), numbered.size() - kLongestName)));
        // A multi-byte character at the end goes whole, trail bytes first and then its lead byte,
        // as the cut may have split it.
        while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80)
            shorter.pop_back();
        if (!shorter.empty() && static_cast<unsigned char>(shorter.back()) >= 0xC0)
            shorter.pop_back();
        return MakeSafeName(shorter + suffix, unused);
    }
    return numbered;
}
