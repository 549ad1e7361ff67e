#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

// Values passed by reference, as the recorder keeps their bytes.
struct Floats2
{
    float v[2];
};
struct Floats3
{
    float v[3];
};
struct Floats4
{
    float v[4];
};
struct StyleDrawArguments
{
    void* image;
    void* style;
    float position[4];
};

struct SelectionDrawArguments
{
    void* style;
    void* image;
    float position[4];
    std::int32_t firstPos;
    std::int32_t lastPos;
    float cursorColor[4];
    float selectionColor[4];
};

// The texture drawing record, 72 bytes as the managed side lays it out.
struct TextureDrawArguments
{
    float screenRect[4];
    void* texture;
    float sourceRect[4];
    std::int32_t borders[4];
    std::uint8_t color[4];
    void* material;
};

// Every GUI internal call that the GUI's recorder cases use records from the
// first case on: a call bound once (a finalizer's, say) stays bound.
void RecordGUICalls();
