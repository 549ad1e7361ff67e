#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "External/glazier/Library/TexEnv.h"
#include "External/glazier/Library/ThreadSharedObject.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"

class Texture;
class Object;

namespace Glazier
{
// The current values of a shader's properties, keyed by property id. Every
// texture property keeps two companion vectors: "<name>_ST" (scale x, scale y,
// offset x, offset y) and "<name>_TexelSize". The texel size of a texture the
// device has a built-in vector for is also written there, whenever it is set
// while a device is current; the sheet keeps no pointer into a device, since
// a sheet (the global one above all) outlives the device it was first set on.
class PropertySheet : public ThreadSharedObject
{
public:
    struct TextureEntry
    {
        std::unique_ptr<TexEnv> texEnv;
        Vector4f* scaleOffset = nullptr;
        Vector4f* texelSize = nullptr;
        // The device's built-in vector for "<name>_TexelSize", or -1.
        int builtinTexelSize = -1;
    };

    PropertySheet() = default;
    // Values and companions copied; the copy has no owner.
    explicit PropertySheet(const PropertySheet& other);

    float GetFloat(int id) const;
    Vector4f GetVector(int id) const;
    const Matrix4x4f* FindMatrix(int id) const;
    TexEnv* GetTexEnv(int id) const;
    const TextureEntry* GetTextureEntry(int id) const;
    // Float, vector, matrix or texture of this sheet; the global sheet is not asked.
    bool HasProperty(int id) const;
    bool IsLinearColor(int id) const { return m_LinearColors.count(id) != 0; }
    void MarkLinearColor(int id) { m_LinearColors.insert(id); }

    void SetFloat(int id, float value) { m_Floats[id] = value; }
    // 1 when added, 0 when replaced.
    int SetVector(int id, const Vector4f& value);
    int SetVector(int id, float x, float y, float z, float w) { return SetVector(id, Vector4f(x, y, z, w)); }
    void SetVectorComponent(int id, int component, float value);
    int SetMatrix(int id, const Matrix4x4f& value);

    // A texture of the wrong dimension is still assigned, with an error logged.
    TexEnv& SetTexture(int id, Texture* texture);
    TexEnv& SetTextureWithPlacement(int id, Texture* texture, float scaleX, float scaleY, float offsetX,
                                    float offsetY, float pivotX, float pivotY, float rotationDegrees);
    void SetTextureScale(int id, float x, float y);
    void SetTextureOffset(int id, float x, float y);
    void SetTextureRotation(int id, float degrees);
    void SetTextureSTComponent(int id, int component, float value);

    // For every float and vector of from: t × to's value (zero when absent) + (1 − t) × from's.
    void LerpProperties(const PropertySheet& from, const PropertySheet& to, float t);

    int GetMemorySize() const;

    Object* GetOwner() const { return m_Owner; }
    void SetOwner(Object* owner) { m_Owner = owner; }

    const std::map<int, float>& GetFloats() const { return m_Floats; }
    const std::map<int, Vector4f>& GetVectors() const { return m_Vectors; }
    const std::map<int, Matrix4x4f>& GetMatrices() const { return m_Matrices; }
    const std::map<int, TextureEntry>& GetTextures() const { return m_Textures; }

private:
    TextureEntry& GetOrCreateTextureEntry(int id);
    void EnsureTextureCompanions(int id, TextureEntry& entry);
    Vector4f* CompanionSlot(const std::string& name, const Vector4f& defaultValue);
    static void StoreTexelSize(const TextureEntry& entry, const Vector4f& texelSize);
    TexEnv& AssignTexture(int id, Texture* texture, bool withPlacement, const float placement[7]);

    std::map<int, float> m_Floats;
    // Map nodes never move, so texture entries may point at their companions.
    std::map<int, Vector4f> m_Vectors;
    std::map<int, Matrix4x4f> m_Matrices;
    std::map<int, TextureEntry> m_Textures;
    std::set<int> m_LinearColors;
    Object* m_Owner = nullptr;
};
} // namespace Glazier
