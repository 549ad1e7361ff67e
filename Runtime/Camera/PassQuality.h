#pragma once

#include <cstdint>

class Material;

// Optional pass features the current quality level enables: bit 0 soft
// vegetation (the bits of a pass's required options).
std::uint32_t GetQualityPassOptions();
// Whether every feature pass passIndex of the material's shader's first
// subshader requires is enabled; false for a pass that does not exist.
bool IsPassAllowedByQuality(int passIndex, const Material& material);
