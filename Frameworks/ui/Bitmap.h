#pragma once
// Pixels of a drawn view tree: 32-bit ARGB, premultiplied, row by row, as
// cairo keeps them. Written and read as PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixelAt(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool writePng(const std::string& path) const;
    // Nothing when the file is missing or no PNG.
    static std::optional<Bitmap> readPng(const std::string& path);
    // The share of pixels whose channels differ from other's by more than
    // tolerance (0-255); 1 when the sizes differ.
    double fractionDifferingFrom(const Bitmap& other, int tolerance) const;
};

}  // namespace ui
