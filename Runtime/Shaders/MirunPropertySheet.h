#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"

class Texture;
namespace Glazier
{
class PropertySheet;
}

// A property name as files hold it: the text, interned when read.
struct SerializedPropertyName
{
    FastPropertyName name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        std::string text = name.IsValid() ? name.GetName() : "";
        transfer.Transfer(text, "name");
        if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
            name.Init(text.c_str());
    }
    friend bool operator<(const SerializedPropertyName& a, const SerializedPropertyName& b) { return a.name < b.name; }
};

// A material's saved texture: the texture and its placement. Pivot and
// rotation are run-time values that animation drives.
struct MirunTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale {1.0f, 1.0f};
    Vector2f m_Offset;
    Vector2f pivot;
    float rotation = 0.0f;

    static const char* GetTypeString() { return "MirunTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

// The property values a material was saved with. They reach the drawing
// sheet only for the properties its shader declares, and stay stored for the
// others.
struct MirunPropertySheet
{
    std::map<SerializedPropertyName, MirunTexEnv> m_TexEnvs;
    std::map<SerializedPropertyName, float> m_Floats;
    std::map<SerializedPropertyName, ColorRGBAf> m_Colors;

    static const char* GetTypeString() { return "MirunPropertySheet"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }

    // Null when the name has no saved entry.
    MirunTexEnv* FindTexEnv(int id);
    const MirunTexEnv* FindTexEnv(int id) const;
    float* FindFloat(int id);
    ColorRGBAf* FindColor(int id);

    // The shader's floats, colours (not the texture companions) and textures
    // that are missing here, with their default values.
    void AddNewShaderProperties(const Glazier::PropertySheet& defaults);
    // Every entry of other whose name is missing here.
    void AddMissingFrom(const MirunPropertySheet& other);
    // The saved values of the properties sheet declares.
    void AssignTo(Glazier::PropertySheet& sheet) const;
};
