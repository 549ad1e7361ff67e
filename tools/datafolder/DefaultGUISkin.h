#pragma once

#include <cstdint>
#include <vector>

class SerializedFileWriter;

// The default GUI skin's file ID in the built-in resource table.
constexpr std::int32_t kDefaultGUISkinFileID = 11000;

// The stored fields of the default GUI skin: a scripted object of the engine's
// GUISkin script whose font is the built-in font and whose twenty styles show
// the built-in "GameSkin/" pictures. The skin's script stores its fields by
// walking its managed class, which a tool does not load, so they are spelled
// out here in the order that walk reads them.
std::vector<std::uint8_t> DefaultGUISkinBytes();

// Adds the skin under its file ID; the pictures, the font and the script are
// added by their own writers.
void AddDefaultGUISkin(SerializedFileWriter& writer);
