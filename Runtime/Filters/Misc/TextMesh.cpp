/*
 * Keeps a generated mesh in step with a text and its font settings, and connects that mesh to the
 * mesh renderer on the same game object. Setters pass through one helper that stores a changed
 * value and rebuilds the mesh; a load does the same for an active component. A rebuild copies the
 * settings into a temporary layout object, which writes vertices straight into the mesh. The mesh
 * is found by instance ID each time and is made on demand, so no pointer to it is stored.
 */
#include "Runtime/Filters/Misc/TextMesh.h"

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/BuiltinFont.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
// These two channels must match TextVertex: 12 bytes of position and 8 of texture coordinate make
// its 20.
constexpr std::uint32_t kPositionAndUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
constexpr int kHiddenAndNotSaved = 13;
// Character-rect and dynamic fonts measure in tenths of a grid cell.
constexpr float kCharacterRectFontScale = 0.1f;

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->AssignMeshToRenderer();
}

MeshRenderer* RendererOf(const Component& component)
{
    GameObject* owner = component.GetGameObject();
    return owner != nullptr ? static_cast<MeshRenderer*>(owner->GetComponentExact(MeshRenderer::kClassID)) : nullptr;
}

void GiveMesh(MeshRenderer& renderer, Mesh& mesh)
{
    // Comparing IDs first makes repeated calls cheap, since a renderer that already has this mesh
    // is left alone.
    if (renderer.GetSharedMesh().GetInstanceID() != mesh.GetInstanceID())
        renderer.SetSharedMesh(&mesh);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode) : Super(label, mode)
{
}

TextMesh::~TextMesh()
{
    DestroySingleObject(LookUpLoadedObject(m_MeshInstanceID));
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponent, Component::kClassID);
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (!IsActive())
        return;
    AssignMeshToRenderer();
    ApplyToMesh();
}

Mesh* TextMesh::GetMesh()
{
    // The lookup finds nothing before the first call and after the mesh was destroyed elsewhere;
    // both cases fall through to making a new one.
    if (auto* mesh = DynamicCast<Mesh>(LookUpLoadedObject(m_MeshInstanceID)))
        return mesh;
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    mesh->SetHideFlags(kHiddenAndNotSaved);
    m_MeshInstanceID = mesh->GetInstanceID();
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetBuiltinFont();
}

void TextMesh::AssignMeshToRenderer()
{
    if (!IsActive())
        return;
    if (MeshRenderer* renderer = RendererOf(*this))
        GiveMesh(*renderer, *GetMesh());
}

void TextMesh::ApplyToMesh()
{
    Mesh& mesh = *GetMesh();
    TextLayout layout;
    Font* font = GetFont();
    layout.SetFont(font);
    layout.offsetZ = m_OffsetZ;
    layout.alignment = m_Alignment;
    layout.anchor = m_Anchor;
    layout.lineSpacing = m_LineSpacing;
    layout.characterSize = m_CharacterSize;
    // A character size of 2 becomes 0.2 here for fonts that are not grid fonts. This has to
    // precede the tab width, which uses the scaled value.
    if (font != nullptr && !font->IsGridFont())
        layout.characterSize *= kCharacterRectFontScale;
    layout.fontSize = m_FontSize;
    layout.fontStyle = m_FontStyle;
    // With a tab size of 4, a unit width of 10 and a scaled character size of 0.1, a tab is 4
    // units wide.
    layout.tabWidth = font != nullptr ? m_TabSize * font->GetTabUnitWidth() * layout.characterSize : 0.0f;
    if (font != nullptr)
        layout.SetText(m_Text);
    // Runs once font, size, style and text are all set, and before the layout below.
    layout.CacheFontForText();
    if (MeshRenderer* renderer = RendererOf(*this))
        GiveMesh(*renderer, mesh);

    // Counted on the layout's own text, which stays empty without a font, so that case yields zero
    // units.
    const auto units = static_cast<std::uint32_t>(layout.text.size());
    mesh.Clear(false);
    // Reserves the upper limit of one quad per unit: 5 units get 20 vertices and 30 indices. The
    // real counts are known only after the layout.
    mesh.ResizeVertices(4 * units, kPositionAndUV);
    std::vector<std::uint16_t> indices(6 * static_cast<std::size_t>(units));
    // The default vertex layout interleaves position and texture coordinate
    // in one stream exactly as the layout writes them.
    auto* vertices = reinterpret_cast<TextVertex*>(mesh.GetVertexData().GetDataPtr());
    // With zero units a null pointer is acceptable, and the remaining steps still run to leave one
    // empty submesh.
    if (vertices == nullptr && units != 0)
        return;
    const TextLayout::Result result = layout.Layout(vertices, indices.data());
    // Trims the unused tail of the reservation. The vertex pointer must not be used after this
    // call, as resizing may move the data.
    mesh.ResizeVertices(static_cast<std::uint32_t>(result.vertexCount), kPositionAndUV);
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(indices.data(), static_cast<std::uint32_t>(result.indexCount), 0, kTriangles16Bit);
    mesh.SetBounds(result.bounds);
    // The vertices were written through a raw pointer, so the mesh has to be told which channels
    // changed.
    mesh.SetChannelsDirty(kPositionAndUV, true);
}

// Equality is exact, with no tolerance for floats; a NaN never equals itself and so rebuilds on
// each call.
template <class T> void TextMesh::Change(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    ApplyToMesh();
}

void TextMesh::SetText(const std::string& text)
{
    Change(m_Text, text);
}

void TextMesh::SetFont(PPtr<Font> font)
{
    Change(m_Font, font);
}

void TextMesh::SetFontSize(int size)
{
    Change(m_FontSize, size);
}

void TextMesh::SetFontStyle(int style)
{
    Change(m_FontStyle, style);
}

void TextMesh::SetOffsetZ(float offset)
{
    Change(m_OffsetZ, offset);
}

void TextMesh::SetAlignment(std::int16_t alignment)
{
    Change(m_Alignment, alignment);
}

void TextMesh::SetAnchor(std::int16_t anchor)
{
    Change(m_Anchor, anchor);
}

void TextMesh::SetCharacterSize(float size)
{
    Change(m_CharacterSize, size);
}

void TextMesh::SetLineSpacing(float spacing)
{
    Change(m_LineSpacing, spacing);
}

void TextMesh::SetTabSize(float size)
{
    Change(m_TabSize, size);
}
