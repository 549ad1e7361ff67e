/*
 * Carries values between a material's saved maps and the sheet used for drawing.
 * AddNewShaderProperties fills gaps in the saved maps from a shader's default sheet, and
 * AddMissingFrom fills them from another saved set; both leave existing entries as they are, so
 * earlier values win. AssignTo goes the other way and writes saved values over those the drawing
 * sheet already lists.
 */
#include "Runtime/Shaders/MirunPropertySheet.h"

#include <set>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
SerializedPropertyName KeyOf(int id)
{
    SerializedPropertyName key;
    key.name.index = id;
    return key;
}

// The pointer leads into the map's node, so it stays good while other names are added and until
// its own entry is erased. A const map yields a pointer to const.
template <class Map> auto FindEntry(Map& map, int id) -> decltype(&map.begin()->second)
{
    const auto found = map.find(KeyOf(id));
    return found == map.end() ? nullptr : &found->second;
}

template <class Map> void AddMissing(Map& target, const Map& source)
{
    for (const auto& entry : source)
        target.insert(entry);
}

// The vector slots that are a texture's "_ST" and "_TexelSize" companions.
std::set<const Vector4f*> TextureCompanions(const Glazier::PropertySheet& sheet)
{
    // Collects addresses, not names, so a test against this set works only on the sheet's own
    // vectors, taken by reference, while the sheet is unchanged.
    std::set<const Vector4f*> companions;
    for (const auto& [id, entry] : sheet.GetTextures())
    {
        companions.insert(entry.scaleOffset);
        companions.insert(entry.texelSize);
    }
    return companions;
}
} // namespace

MirunTexEnv* MirunPropertySheet::FindTexEnv(int id)
{
    return FindEntry(m_TexEnvs, id);
}

const MirunTexEnv* MirunPropertySheet::FindTexEnv(int id) const
{
    return FindEntry(m_TexEnvs, id);
}

float* MirunPropertySheet::FindFloat(int id)
{
    return FindEntry(m_Floats, id);
}

ColorRGBAf* MirunPropertySheet::FindColor(int id)
{
    return FindEntry(m_Colors, id);
}

void MirunPropertySheet::AddNewShaderProperties(const Glazier::PropertySheet& defaults)
{
    for (const auto& [id, value] : defaults.GetFloats())
        m_Floats.emplace(KeyOf(id), value);
    const std::set<const Vector4f*> companions = TextureCompanions(defaults);
    for (const auto& [id, value] : defaults.GetVectors())
        if (companions.count(&value) == 0)
            m_Colors.emplace(KeyOf(id), ColorRGBAf(value.x, value.y, value.z, value.w));
    for (const auto& [id, entry] : defaults.GetTextures())
    {
        MirunTexEnv saved;
        if (entry.texEnv != nullptr)
        {
            // Elements 0 and 5 hold the scale, 12 and 13 the translation: a tiling of 2 by 3 is
            // read from 0 and 5. Without a matrix the entry keeps scale 1 and offset 0; the
            // texture reference stays empty either way.
            const Matrix4x4f& matrix = entry.texEnv->GetMatrix();
            saved.m_Scale = Vector2f(matrix.m_Data[0], matrix.m_Data[5]);
            saved.m_Offset = Vector2f(matrix.m_Data[12], matrix.m_Data[13]);
        }
        m_TexEnvs.emplace(KeyOf(id), saved);
    }
}

void MirunPropertySheet::AddMissingFrom(const MirunPropertySheet& other)
{
    AddMissing(m_Floats, other.m_Floats);
    AddMissing(m_Colors, other.m_Colors);
    AddMissing(m_TexEnvs, other.m_TexEnvs);
}

void MirunPropertySheet::AssignTo(Glazier::PropertySheet& sheet) const
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    for (const auto& [id, value] : sheet.GetFloats())
        if (const auto saved = m_Floats.find(KeyOf(id)); saved != m_Floats.end())
            sheet.SetFloat(id, saved->second);
    // Collected first, so that SetVector does not change the vectors while they are being walked.
    std::map<int, Vector4f> colors;
    for (const auto& [id, value] : sheet.GetVectors())
        if (const auto saved = m_Colors.find(KeyOf(id)); saved != m_Colors.end())
        {
            const ColorRGBAf& c = saved->second;
            // Saved colours are in gamma space; only red, green and blue are converted, and alpha
            // passes through.
            const bool convert = linear && sheet.IsLinearColor(id);
            colors[id] = convert ? Vector4f(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a)
                                 : Vector4f(c.r, c.g, c.b, c.a);
        }
    for (const auto& [id, value] : colors)
        sheet.SetVector(id, value);
    std::map<int, const MirunTexEnv*> textures;
    for (const auto& [id, entry] : sheet.GetTextures())
        if (const auto saved = m_TexEnvs.find(KeyOf(id)); saved != m_TexEnvs.end())
            textures[id] = &saved->second;
    for (const auto& [id, saved] : textures)
        sheet.SetTextureWithPlacement(id, saved->m_Texture.Resolve(), saved->m_Scale.x, saved->m_Scale.y,
                                      saved->m_Offset.x, saved->m_Offset.y, saved->pivot.x, saved->pivot.y,
                                      saved->rotation);
}
