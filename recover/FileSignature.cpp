/*
 * Compares a file's first bytes with the patterns listed for its extension. MatchSignature cuts
 * the extension from the name, finds the first table row that lists it, and lets that row alone
 * decide between a match and a difference.
 */
#include "FileSignature.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct Magic {
    std::size_t offset;
    std::string_view bytes;
};

// Slots left out of `magics` have empty `bytes`, which the search skips.
struct Kind {
    std::string_view extensions;  // ' ' around each
    Magic magics[4];
};

using namespace std::string_view_literals;

// The `sv` suffix keeps the NUL bytes inside some patterns, where a plain C string would end.
constexpr Kind kKinds[] = {
    {" jpg jpeg jpe jfif thm ", {{0, "\xFF\xD8\xFF"sv}}},
    {" png ", {{0, "\x89PNG\r\n\x1A\n"sv}}},
    {" gif ", {{0, "GIF87a"sv}, {0, "GIF89a"sv}}},
    {" tif tiff cr2 nef arw dng orf pef rw2 ", {{0, "II*\0"sv}, {0, "MM\0*"sv}, {0, "IIRO"sv}, {0, "IIU\0"sv}}},
    {" bmp ", {{0, "BM"sv}}},
    {" pdf ", {{0, "%PDF"sv}}},
    {" zip docx xlsx pptx odt ods odp epub jar apk kmz ", {{0, "PK\x03\x04"sv}, {0, "PK\x05\x06"sv}}},
    {" mp4 m4v m4a mov 3gp 3g2 heic heif avif ", {{4, "ftyp"sv}, {4, "moov"sv}, {4, "mdat"sv}, {4, "wide"sv}}},
    {" avi wav webp ", {{0, "RIFF"sv}}},
    {" mkv webm ", {{0, "\x1A\x45\xDF\xA3"sv}}},
    {" mp3 ", {{0, "ID3"sv}, {0, "\xFF\xFB"sv}, {0, "\xFF\xF3"sv}, {0, "\xFF\xF2"sv}}},
    {" doc xls ppt msg ", {{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}}},
    {" 7z ", {{0, "7z\xBC\xAF\x27\x1C"sv}}},
    {" rar ", {{0, "Rar!\x1A\x07"sv}}},
    {" gz tgz ", {{0, "\x1F\x8B"sv}}},
};

}  // namespace

SignatureMatch MatchSignature(std::string_view name, std::span<const std::uint8_t> head)
{
    const std::size_t dot = name.rfind('.');
    // The dot counts in the 6, so an extension has at most five letters.
    if (dot == std::string_view::npos || name.size() - dot > 6)
        return SignatureMatch::kUnknown;
    // With the spaces, "jp" is not found inside "jpg".
    std::string extension = " ";
    for (const char c : name.substr(dot + 1))
        extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    extension += ' ';
    for (const Kind& kind : kKinds) {
        if (kind.extensions.find(extension) == std::string_view::npos)
            continue;
        for (const Magic& magic : kind.magics)
            if (!magic.bytes.empty() && magic.offset + magic.bytes.size() <= head.size() &&
                std::memcmp(head.data() + magic.offset, magic.bytes.data(), magic.bytes.size()) == 0)
                return SignatureMatch::kMatches;
        // Also reached when `head` is too short for the patterns, an empty one included.
        return SignatureMatch::kDiffers;
    }
    return SignatureMatch::kUnknown;
}
