#pragma once

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

class Font;
class Mesh;

// A text in the scene: a mesh generated from its text and font, handed to
// the mesh renderer on its game object, which draws it with its own
// materials. A change through a setter, a load, a font finishing its load
// or a mesh renderer added to the game object rebuilds or reconnects it.
class TextMesh : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 102;
    static constexpr const char* kClassName = "TextMesh";
    static constexpr bool kIsAbstract = false;

    TextMesh(MemLabelId label, ObjectCreationMode mode);
    ~TextMesh() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    // Rebuilds only while active; an inactive one keeps its mesh.
    void FinishLoad(int awakeMode) override;
    static void InitializeClass();

    // Made on first call, hidden and never saved; destroyed with the component.
    Mesh* GetMesh();
    // The font set, else the built-in default; null when neither exists.
    Font* GetFont() const;
    // Without any font the mesh is emptied.
    void ApplyToMesh();
    void AssignMeshToRenderer();

    // Each setter rebuilds, active or not, unless the value is unchanged.
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    // By reference: a destroyed font is kept as it is and reads as the default.
    void SetFont(PPtr<Font> font);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset);
    std::int16_t GetAlignment() const { return m_Alignment; }
    void SetAlignment(std::int16_t alignment);
    std::int16_t GetAnchor() const { return m_Anchor; }
    void SetAnchor(std::int16_t anchor);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);

private:
    template <class T> void Change(T& field, const T& value);

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    std::int16_t m_Alignment = 0;
    std::int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    // By instance ID: the engine's shut-down may destroy the mesh first.
    int m_MeshInstanceID = 0;
};

template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Font, "m_Font");
}
