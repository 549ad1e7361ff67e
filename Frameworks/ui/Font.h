#pragma once
// A font of the system's two faces: DejaVu Sans stands for the system font and
// DejaVu Sans Bold for the bold one, at the same point sizes.

namespace ui {

struct Font {
    float pointSize = 17;
    bool bold = false;

    static Font systemFontOfSize(float size) { return {size, false}; }
    static Font boldSystemFontOfSize(float size) { return {size, true}; }
    bool operator==(const Font&) const = default;
};

}  // namespace ui
