#pragma once

#include "Runtime/Geometry/Vector4.h"

class LightmapSettings;

// The keywords that pick lightmap and shadow program variants, and a
// renderer's lightmap textures. Both change the global keyword set for the
// draws that follow; nothing resets it between objects.

// True when the renderer has a lightmap. An index without an entry (such as
// 255) means none: then only the keywords change. vertexPass also loads the
// fixed-function lightmap matrix.
bool SetupLightmaps(const LightmapSettings& settings, unsigned lightmapIndex, const Vector4f& scaleOffset,
                    bool vertexPass);
// "SHADOWS_OFF" on, the other shadow keywords off.
void SetNoShadowKeywords();
