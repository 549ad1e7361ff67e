#pragma once

#include <cstdint>

// Channel-set bits by name, for tables of layouts.
inline constexpr std::uint32_t kPosition = 1, kNormal = 2, kColor = 4, kUV = 8, kUV2 = 16, kTangent = 32;
