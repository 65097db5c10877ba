#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What a file's first bytes hold, by its name's extension: JPEG, PNG, GIF,
// TIFF and camera raw, PDF, ZIP and its kin (docx, xlsx, odt, epub, jar...),
// MP4/MOV and other ISO media, RIFF (AVI, WAV, WebP), Matroska, MP3, Office
// 97, 7-Zip, RAR, gzip. kUnknown for an extension not listed, so that a
// candidate is not ranked by what cannot be told.
enum class SignatureMatch { kUnknown, kMatches, kDiffers };
SignatureMatch MatchSignature(std::string_view name, std::span<const std::uint8_t> head);
