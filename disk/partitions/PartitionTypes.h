#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text/CString.h"

// The names of partition types that a user of the partition window meets.

// The common name of an MBR type byte; "不明" (unknown) for the rest.
CString MbrTypeName(std::uint8_t type);
bool IsExtendedType(std::uint8_t type);

// A GUID as stored on disk (the first three fields little-endian) in its
// lowercase text form, "c12a7328-f81f-11d2-ba4b-00a0c93ec93b".
CString GuidText(const std::uint8_t* guid);
// The common name of a GPT partition type; its GUID text for the rest.
CString GptTypeName(const std::uint8_t* guid);

// UTF-16 text in code page 932, through the code-page module.
CString CodePageText(std::u16string_view text);
