/*
 * Builds the text of a mapfile in one string: heading, note, status line, then the blocks in the
 * order the map holds them. Lines with numbers are formatted in a fixed buffer and then appended.
 */
#include "MapfileWriter.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kHeading = "# Mapfile. Created by Morvane version " MORVANE_VERSION "\n";
constexpr const char* kStatusHeader = "# current_pos  current_status  current_pass\n";
constexpr const char* kBlockHeader = "#      pos        size  status\n";
// A block line of eight-digit numbers, as those of cards are.
constexpr std::size_t kBlockLineLength = 26;

void AppendNote(std::string& text, std::string_view note)
{
    // An empty note adds nothing, and a newline at its end adds no further line; an empty line in
    // the middle becomes a bare "# ".
    std::size_t start = 0;
    while (start < note.size()) {
        std::size_t end = note.find('\n', start);
        if (end == std::string_view::npos)
            end = note.size();
        text += "# ";
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // letters would turn into '?'.
        for (const char c : note.substr(start, end - start))
            text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
        text += '\n';
        start = end + 1;
    }
}

}  // namespace

std::string WriteMapfile(const CMapfile& mapfile, std::string_view note)
{
    std::string text = kHeading;
    AppendNote(text, note);
    text += kStatusHeader;
    // Even with two 16-digit numbers a block line takes 42 characters, so nothing is cut and the
    // returned length is what was written.
    char line[96];
    std::snprintf(line, sizeof line, "0x%08" PRIX64 "     %c               %d\n",
                  static_cast<std::uint64_t>(mapfile.GetCurrentPos()), static_cast<char>(mapfile.GetCurrentStatus()),
                  mapfile.GetCurrentPass());
    text += line;
    text += kBlockHeader;
    text.reserve(text.size() + mapfile.GetBlocks().size() * kBlockLineLength);
    for (const MapfileBlock& block : mapfile.GetBlocks()) {
        const int length = std::snprintf(line, sizeof line, "0x%08" PRIX64 "  0x%08" PRIX64 "  %c\n",
                                         static_cast<std::uint64_t>(block.pos), static_cast<std::uint64_t>(block.size),
                                         static_cast<char>(block.status));
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}
