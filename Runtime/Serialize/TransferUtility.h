#pragma once

#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

class Object;

// An object's serialized state through a byte array: the array is emptied
// and holds exactly the bytes the object's write transfer produced.
void WriteObjectToBuffer(Object& object, dynamic_array<std::uint8_t>& buffer, std::uint32_t transferFlags);
// Reading fewer bytes than the array holds is not reported; reading past it is.
void ReadObjectFromBuffer(Object& object, dynamic_array<std::uint8_t>& buffer, std::uint32_t transferFlags);
// Gives the target the source's serialized fields, then finishes it as a
// copied object (links cleared, FinishLoad with mode 4).
void CopySerializedState(Object& source, Object& target);
