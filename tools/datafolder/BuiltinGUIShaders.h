#pragma once

#include <cstdint>

class Shader;

// File IDs of the immediate-mode GUI's shaders, as the engine's built-in
// resource table names them.
constexpr std::int32_t kGUITextureClipShaderFileID = 9000;
constexpr std::int32_t kGUITextureClipTextShaderFileID = 9001;
constexpr std::int32_t kGUITextureBlitShaderFileID = 9003;

// The GUI's texture, text and blit shaders. The first two cut what they draw
// to the current GUI clip rectangle through the global clip mask texture,
// whose coordinates the device generates from eye-space positions.
struct BuiltinGUIShaders
{
    Shader* textureClip = nullptr;
    Shader* textureClipText = nullptr;
    Shader* textureBlit = nullptr;
};

// The engine must be running. The caller destroys the shaders
// (DestroyBuiltinGUIShaders).
BuiltinGUIShaders MakeBuiltinGUIShaders();
void DestroyBuiltinGUIShaders(BuiltinGUIShaders& shaders);
