/*
 * Stores shader property values by id and keeps the vectors derived from each texture in step with
 * it. A texture entry owns a TexEnv and points at two companion vectors in m_Vectors, named after
 * the texture with _ST and _TexelSize. The texture setters go through GetOrCreateTextureEntry,
 * change the environment, and, where scale, offset or texture changed, update the companions. The
 * entries keep raw pointers into m_Vectors, so those elements must neither move nor be erased
 * while an entry exists.
 */
#include "External/glazier/Library/PropertySheet.h"

#include <cmath>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TextureAccess.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Glazier
{
namespace
{
// Laid out as scale in x and y, offset in z and w: unscaled and unshifted.
const Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
const Vector4f kDefaultTexelSize(1.0f, 1.0f, 1.0f, 1.0f);

template <class Map> auto* FindValue(const Map& map, int id)
{
    const auto found = map.find(id);
    return found != map.end() ? &found->second : nullptr;
}

// The property's dimension: what its environment was declared with.
void CheckDimension(const TexEnv& env, int textureDimension, int id)
{
    // A mismatch is only logged; the texture stays assigned.
    const int declared = env.GetDeclaredDim();
    if (declared == kTexDimAny || declared == textureDimension)
        return;
    const std::string message = std::string("Error assigning ") + TextureDimensionName(textureDimension) +
                                " texture to " + TextureDimensionName(declared) + " texture property '" +
                                FastPropertyName::GetName(id) + "': Dimensions must match";
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}
} // namespace

PropertySheet::PropertySheet(const PropertySheet& other)
    : m_Floats(other.m_Floats), m_Vectors(other.m_Vectors), m_Matrices(other.m_Matrices),
      m_LinearColors(other.m_LinearColors)
{
    // Entries can't be copied as they are: each owns its environment and points into the other
    // sheet's vectors. The environment is cloned and the companions are looked up again in this
    // sheet, whose vectors have already been copied.
    for (const auto& [id, source] : other.m_Textures)
    {
        TextureEntry& entry = m_Textures[id];
        entry.texEnv = std::make_unique<TexEnv>(*source.texEnv);
        EnsureTextureCompanions(id, entry);
        if (source.scaleOffset != nullptr)
            *entry.scaleOffset = *source.scaleOffset;
        // Goes through StoreTexelSize, so copying a sheet also writes the device's built-in texel
        // size where one exists.
        if (source.texelSize != nullptr)
            StoreTexelSize(entry, *source.texelSize);
        entry.texEnv->SetScaleOffsetSlot(entry.scaleOffset);
    }
}

float PropertySheet::GetFloat(int id) const
{
    const float* value = FindValue(m_Floats, id);
    return value != nullptr ? *value : 0.0f;
}

Vector4f PropertySheet::GetVector(int id) const
{
    const Vector4f* value = FindValue(m_Vectors, id);
    return value != nullptr ? *value : Vector4f();
}

const Matrix4x4f* PropertySheet::FindMatrix(int id) const
{
    return FindValue(m_Matrices, id);
}

// The environment is handed out as mutable even from a const sheet, and remains owned by the
// entry.
TexEnv* PropertySheet::GetTexEnv(int id) const
{
    const TextureEntry* entry = GetTextureEntry(id);
    return entry != nullptr ? entry->texEnv.get() : nullptr;
}

const PropertySheet::TextureEntry* PropertySheet::GetTextureEntry(int id) const
{
    return FindValue(m_Textures, id);
}

// Companion vectors count as well: once a texture entry exists, its _ST and _TexelSize names are
// reported as present.
bool PropertySheet::HasProperty(int id) const
{
    return m_Floats.count(id) != 0 || m_Vectors.count(id) != 0 || m_Matrices.count(id) != 0 ||
           m_Textures.count(id) != 0;
}

// Returns 1 when the id is new and 0 when an existing value was overwritten. Overwriting happens
// in place, so a texture entry pointing at the vector sees the new value.
int PropertySheet::SetVector(int id, const Vector4f& value)
{
    const auto [position, inserted] = m_Vectors.insert_or_assign(id, value);
    return inserted ? 1 : 0;
}

void PropertySheet::SetVectorComponent(int id, int component, float value)
{
    // Checked first, because the lookup below would create the vector even for a bad component.
    if (component < 0 || component > 3)
        return;
    Vector4f& vector = m_Vectors[id];
    float* const components[4] = {&vector.x, &vector.y, &vector.z, &vector.w};
    *components[component] = value;
}

int PropertySheet::SetMatrix(int id, const Matrix4x4f& value)
{
    const auto [position, inserted] = m_Matrices.insert_or_assign(id, value);
    return inserted ? 1 : 0;
}

// An existing vector keeps its value, so an _ST set before its texture is not reset to the default
// here.
Vector4f* PropertySheet::CompanionSlot(const std::string& name, const Vector4f& defaultValue)
{
    const FastPropertyName companion(name.c_str());
    return &m_Vectors.try_emplace(companion.index, defaultValue).first->second;
}

void PropertySheet::EnsureTextureCompanions(int id, TextureEntry& entry)
{
    // Returning early spares the string building and name lookups on repeated assignments.
    if (entry.scaleOffset != nullptr && entry.texelSize != nullptr)
        return;
    const std::string textureName = FastPropertyName::GetName(id);
    if (entry.scaleOffset == nullptr)
        entry.scaleOffset = CompanionSlot(textureName + "_ST", kDefaultScaleOffset);
    if (entry.texelSize == nullptr)
    {
        const std::string texelSizeName = textureName + "_TexelSize";
        entry.texelSize = CompanionSlot(texelSizeName, kDefaultTexelSize);
        entry.builtinTexelSize = FindBuiltinVectorParam(texelSizeName.c_str());
    }
}

// Needs the texel size companion in place. The device holds one value per built-in name, so the
// last sheet to store it wins.
void PropertySheet::StoreTexelSize(const TextureEntry& entry, const Vector4f& texelSize)
{
    *entry.texelSize = texelSize;
    if (entry.builtinTexelSize >= 0 && IsGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().GetVectorParam(entry.builtinTexelSize) = texelSize;
}

PropertySheet::TextureEntry& PropertySheet::GetOrCreateTextureEntry(int id)
{
    TextureEntry& entry = m_Textures[id];
    // The environment and companions are made together, so the setters can use scaleOffset without
    // a null check.
    if (entry.texEnv == nullptr)
    {
        entry.texEnv = std::make_unique<TexEnv>();
        EnsureTextureCompanions(id, entry);
    }
    return entry;
}

TexEnv& PropertySheet::AssignTexture(int id, Texture* texture, bool withPlacement, const float placement[7])
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    TexEnv& env = *entry.texEnv;
    if (texture == nullptr)
    {
        // Clearing keeps the entry and its current dimension; only the texture goes, and any
        // placement passed in is ignored.
        env.SetTextureInternal(0, env.GetTexDim(), nullptr, entry.scaleOffset);
        *entry.scaleOffset = kDefaultScaleOffset;
        StoreTexelSize(entry, kDefaultTexelSize);
        return env;
    }
    EnsureTextureCompanions(id, entry);
    const TextureFacts facts = InstalledHooks<TextureAccess>::Get().GetFacts(*texture);
    // The mismatch is reported once, with the property's name, below.
    env.SetTextureInternal(facts.textureID, facts.dimension, texture, entry.scaleOffset, false);
    // Must come before the scale and offset vector is computed, which reads these values back from
    // the environment. Without placement the array may be null and is not touched.
    if (withPlacement)
    {
        env.SetOffset(placement[2], placement[3]);
        env.SetScale(placement[0], placement[1]);
        env.SetPivot(placement[4], placement[5]);
        env.SetRotation(placement[6]);
    }
    *entry.scaleOffset = Vector4f(env.GetScaleX() * facts.uvScaleX, env.GetScaleY() * facts.uvScaleY,
                                  env.GetOffsetX(), env.GetOffsetY());
    StoreTexelSize(entry, Vector4f(facts.texelSizeX, facts.texelSizeY, static_cast<float>(facts.glWidth),
                                   static_cast<float>(facts.glHeight)));
    CheckDimension(env, facts.dimension, id);
    return env;
}

TexEnv& PropertySheet::SetTexture(int id, Texture* texture)
{
    return AssignTexture(id, texture, false, nullptr);
}

TexEnv& PropertySheet::SetTextureWithPlacement(int id, Texture* texture, float scaleX, float scaleY, float offsetX,
                                               float offsetY, float pivotX, float pivotY, float rotationDegrees)
{
    const float placement[7] = {scaleX, scaleY, offsetX, offsetY, pivotX, pivotY, rotationDegrees};
    return AssignTexture(id, texture, true, placement);
}

void PropertySheet::SetTextureSTComponent(int id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    TexEnv& env = *entry.texEnv;
    env.SetPlacementComponent(component, value);
    float* const st[4] = {&entry.scaleOffset->x, &entry.scaleOffset->y, &entry.scaleOffset->z,
                          &entry.scaleOffset->w};
    // Scale components are multiplied by the texture's UV scale, offsets by 1. Setting component 0
    // to 2 with a UV scale of 0.5 stores 1 in x, while the environment is given the plain 2.
    const float uvScale[4] = {env.GetUVScaleX(), env.GetUVScaleY(), 1.0f, 1.0f};
    *st[component] = value * uvScale[component];
}

void PropertySheet::SetTextureScale(int id, float x, float y)
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    entry.texEnv->SetScale(x, y);
    const TexEnv& env = *entry.texEnv;
    entry.scaleOffset->x = env.GetScaleX() * env.GetUVScaleX();
    entry.scaleOffset->y = env.GetScaleY() * env.GetUVScaleY();
}

void PropertySheet::SetTextureOffset(int id, float x, float y)
{
    TextureEntry& entry = GetOrCreateTextureEntry(id);
    entry.texEnv->SetOffset(x, y);
    // Offsets are stored without the UV scale, and the scale in x and y is left alone.
    entry.scaleOffset->z = entry.texEnv->GetOffsetX();
    entry.scaleOffset->w = entry.texEnv->GetOffsetY();
}

// Rotation has no place in the companion vectors, so only the environment changes.
void PropertySheet::SetTextureRotation(int id, float degrees)
{
    GetOrCreateTextureEntry(id).texEnv->SetRotation(degrees);
}

// Walks the ids of from only: one missing in to blends towards zero, and one found only in to is
// skipped. With t = 0.25, 4 and 8 give 0.25 * 8 + 0.75 * 4 = 5. t is not clamped, and matrices and
// textures are left alone, though companion vectors blend like other vectors.
void PropertySheet::LerpProperties(const PropertySheet& from, const PropertySheet& to, float t)
{
    for (const auto& [id, value] : from.m_Floats)
        m_Floats[id] = t * to.GetFloat(id) + (1.0f - t) * value;
    for (const auto& [id, value] : from.m_Vectors)
    {
        const Vector4f target = to.GetVector(id);
        m_Vectors[id] = Vector4f(t * target.x + (1.0f - t) * value.x, t * target.y + (1.0f - t) * value.y,
                                 t * target.z + (1.0f - t) * value.z, t * target.w + (1.0f - t) * value.w);
    }
}

// An estimate from entry counts: two floats and one vector give 132 + 16 + 20 = 168.
int PropertySheet::GetMemorySize() const
{
    return 132 + 8 * static_cast<int>(m_Floats.size()) + 8 * static_cast<int>(m_LinearColors.size()) +
           20 * static_cast<int>(m_Vectors.size()) + 68 * static_cast<int>(m_Matrices.size()) +
           16 * static_cast<int>(m_Textures.size());
}
} // namespace Glazier
