#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ImageView;

// Encodes the image as an 8-bit PNG, top row first: RGB for RGB24 and RGB565
// sources, RGB with alpha for the others. False when encoding fails.
bool ConvertImageToPNG(const ImageView& image, std::vector<std::uint8_t>& outBytes);
bool ConvertImageToPNGString(const ImageView& image, std::string& outString);
