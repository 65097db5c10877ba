#pragma once

#include <string>
#include <string_view>

// A name from a card as UTF-8: a long name (FAT) or exFAT's name from its
// UTF-16 units, when there are any, else a short name from code page 932.
// An unpaired surrogate or a byte the code page lacks becomes U+FFFD.
std::string EntryNameToUtf8(std::u16string_view wide, std::string_view multiByte);

// `name` (UTF-8) as a name the destination takes: '/', control characters
// (C0, DEL, C1) and invalid UTF-8 become '_'; ".", ".." and the empty name get
// a '_' in front; a name longer than the 255 bytes a Linux file system
// allows is cut at a character, its extension kept. `change` says what was
// changed and why, for the report; empty when nothing was.
std::string MakeSafeName(std::string_view name, std::string& change);

// "photo.jpg" -> "photo (2).jpg": the name for keeping both when `name`
// exists, with `number` >= 2; a name without an extension, or a folder
// ("."-leading names too), gets the number at its end.
std::string NumberedName(std::string_view name, unsigned number);
