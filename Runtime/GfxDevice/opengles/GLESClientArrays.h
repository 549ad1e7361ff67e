#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"

class ChannelBindings;

// Client arrays currently enabled in GL, by device input bit (1 position,
// 2 colour, 3 normal, 5 + i texture coordinates of unit i). The mask is shared
// by every ES 1.1 draw so that only differences reach GL.
std::uint32_t GetEnabledClientArrays();
// Takes the mask as it is after a vertex-array object was unbound: the
// arrays of the default object are as they were before it was bound.
void SetEnabledClientArrays(std::uint32_t mask);

// Enables and points the arrays a draw's bindings want at streams and
// disables the rest; channelsToLeaveOff has a bit per shader channel. Units
// whose coordinate generation needs positions or normals are fed those as
// 3-float coordinates.
void SetupClientArrays(const ChannelBindings& channels, const VertexStreamPointers& streams,
                       std::uint32_t channelsToLeaveOff);

// Disables every client array (and any vertex-array object); the mask becomes empty.
void DisableAllClientArrays();
