/*
 * Implements the parts of a drawable that do not depend on its kind: refreshing its placement on
 * demand, storing its lightmap index in one byte and copying its property overrides into a
 * material. Derived classes supply UpdateTransformInfo, which GetWorldState calls when a dirty
 * flag is set.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include <algorithm>
#include <vector>

#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

BaseRenderer::~BaseRenderer() = default;

const AABB& BaseRenderer::GetWorldState()
{
    if (transformDirty || boundsDirty)
    {
        // The flags are cleared only afterwards, so the override can still see which one caused
        // the call.
        UpdateTransformInfo();
        transformDirty = false;
        boundsDirty = false;
    }
    return transformInfo.worldAABB;
}

// Both -1 and 255 are stored as 255 and read back as -1. 254 reads back as 254 but IsLightmapped
// is false for it; 256 or -2 logs the error.
void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1 || (index >= 0 && index < 256))
    {
        m_LightmapIndex = static_cast<std::uint8_t>(index == -1 ? kNoLightmap : index);
        return;
    }
    m_LightmapIndex = kNoLightmap;
    LogConsoleMessage("Lightmap index must be less than 256", 0, "Runtime/Camera/BaseRenderer", 75, kLogError, 0);
}

// The result says whether the renderer has overrides, not whether any were copied: an unparsed
// shader or an out-of-range technique still gives true. Copied values stay in the material after
// the call.
bool BaseRenderer::ApplyCustomProperties(Material& material, const Shader* shader, int techniqueIndex) const
{
    if (customProperties == nullptr)
        return false;
    const Glazier::IntShader* parsed = shader != nullptr ? shader->GetIntShader() : nullptr;
    if (parsed == nullptr || techniqueIndex < 0 ||
        techniqueIndex >= static_cast<int>(parsed->GetSubShaders().size()))
        return true;
    const std::vector<int>& names = parsed->GetSubShaders()[techniqueIndex]->GetUsedProperties();
    if (names.empty())
        return true;
    const std::vector<float>& floats = customProperties->GetFloats();
    for (const MaterialPropertyBlock::Property& property : customProperties->GetProperties())
    {
        if (std::find(names.begin(), names.end(), property.id) == names.end())
            continue;
        const float* values = floats.data() + property.firstFloat;
        // Scalars, four-component rows and 4 x 4 matrices are copied; a property of another shape
        // is skipped.
        if (property.rows == 1 && property.columns == 1)
        {
            material.SetFloat(property.id, values[0]);
        }
        else if (property.rows == 1 && property.columns == 4)
        {
            material.SetColor(property.id, ColorRGBAf(values[0], values[1], values[2], values[3]));
        }
        else if (property.rows == 4 && property.columns == 4)
        {
            Matrix4x4f matrix;
            std::copy(values, values + 16, matrix.m_Data);
            material.SetMatrix(property.id, matrix);
        }
    }
    // The early returns skip this because they leave the material unchanged.
    if (IsGfxDevice())
        GetGfxDevice().InvalidateTextureCombiners();
    return true;
}
