// Writes folders and files into an exFAT volume image through the tests'
// own writer, for the benchmark and the fuzz seeds. One item a line on
// standard input, fields separated by tabs, the path in UTF-8:
//   d<TAB>PATH                    a folder
//   f<TAB>PATH<TAB>SIZE[<TAB>FLAGS]  a file; flags among: contig frag deleted
//   morvane_exfat_tree IMAGE [VOLUME_START]
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "ExFatImages.h"

namespace {

std::u16string Utf16(const std::string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        std::size_t length = 1;
        if (c >= 0xF0) {
            code = c & 0x07;
            length = 4;
        } else if (c >= 0xE0) {
            code = c & 0x0F;
            length = 3;
        } else if (c >= 0xC0) {
            code = c & 0x1F;
            length = 2;
        }
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: morvane_exfat_tree IMAGE [VOLUME_START] < items\n");
        return 2;
    }
    std::vector<exfatimages::TreeItem> items;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string kind, path, size, flags;
        if (!std::getline(fields, kind, '\t') || !std::getline(fields, path, '\t'))
            continue;
        std::getline(fields, size, '\t');
        std::getline(fields, flags, '\t');
        std::istringstream words(flags);
        exfatimages::TreeItem item;
        item.path = Utf16(path);
        item.directory = kind == "d";
        if (!item.directory && !size.empty())
            item.size = std::stoull(size);
        for (std::string flag; words >> flag;) {
            item.chained = item.chained && flag != "contig";
            item.fragmented = item.fragmented || flag == "frag";
            item.deleted = item.deleted || flag == "deleted";
        }
        items.push_back(item);
    }
    if (!exfatimages::AddTree(argv[1], argc == 3 ? std::stoll(argv[2]) : 0, items)) {
        std::fprintf(stderr, "morvane_exfat_tree: the items do not fit %s\n", argv[1]);
        return 1;
    }
    return 0;
}
