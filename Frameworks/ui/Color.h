/*
 * A plain value type with factories for common colours; a default one is opaque black.
 */
#pragma once
// A colour with straight (not premultiplied) components from 0 to 1.

namespace ui {

struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    static Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    // One grey level fills all three channels, so whiteColor(0.5f) equals grayColor().
    static Color whiteColor(float w = 1, float a = 1) { return {w, w, w, a}; }
    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color grayColor() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color lightGrayColor() { return {2.0f / 3, 2.0f / 3, 2.0f / 3, 1}; }
    static Color redColor() { return {1, 0, 0, 1}; }
    static Color blueColor() { return {0, 0, 1, 1}; }
    bool isClear() const { return alpha <= 0; }
    // Compares components exactly: two fully transparent colours with different red are unequal
    // though both are clear.
    bool operator==(const Color&) const = default;
};

}  // namespace ui
