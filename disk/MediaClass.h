#pragma once

#include <cstdint>

// The kind of medium in a drive.
using MediaClass = std::int32_t;
inline constexpr MediaClass kMediaClassUnknown = 0;
inline constexpr MediaClass kMediaClassRemovable = 1;
inline constexpr MediaClass kMediaClassFixed = 2;
inline constexpr MediaClass kMediaClassFloppy = 3;
