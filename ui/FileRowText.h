#pragma once

#include <cstdint>
#include <string_view>

#include "files/FileRow.h"
#include "platform/text/CString.h"

// The texts of the files window's cells, code page 932.

// "正常", "削除", "途中で切れる", "交差リンク", "ループ", "重複フォルダ".
CString FileStateText(FileState state);
// FAT's attribute letters in a fixed order, a dash where one is clear:
// "R-S-DA" for read-only, system, directory and archive (R H S V D A).
CString AttributeText(std::uint8_t attributes);
// Whether `path` holds `needle`, matching letters A-Z without regard to
// case and never matching from the second byte of a double-byte character.
// An empty needle is in every path.
bool PathContains(std::string_view path, std::string_view needle);
// A name or path from a card with its control characters shown, "\x0a" for
// a line feed: every byte 0x00 to 0x1F and 0x7F.
CString ShowControls(std::string_view text);
