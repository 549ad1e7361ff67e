/*
 * Checks how a text component turns its text and settings into a mesh, when it does so again, and
 * what it stores. Tests drive a TextMesh on a real game object through its setters and read the
 * result back from the mesh. Two of them detect a rebuild by swapping the font's a for a wider
 * one, which leaves the existing mesh alone until the component lays out again.
 */
#include "Runtime/Filters/Misc/TextMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Filters/Misc/HandMadeFont.h"

namespace
{
// Twice as wide a quad: shows whether a mesh was laid out again.
CharacterInfo WideA()
{
    CharacterInfo wide;
    wide.index = 'a';
    // In the mesh the right edge of this quad is at 20 / 10 = 2.0, against 0.8 for the font's own
    // a, so vertex 1 tells which glyph was used.
    wide.vert = Rectf(0, 0, 20, -12);
    wide.width = 10;
    return wide;
}
} // namespace

class TextMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font = &MakeHandMadeFont();
        gameObject = &CreateGameObject("Text", {"Transform", "TextMesh"});
        textMesh = static_cast<TextMesh*>(gameObject->GetComponentExact(TextMesh::kClassID));
        textMesh->SetFont(font);
    }
    void TearDown() override
    {
        // A test that destroys the object itself sets the pointer to null, so it isn't destroyed
        // twice. The font goes last, since the text mesh still refers to it.
        if (gameObject != nullptr)
            DestroyObjectImmediately(gameObject, true);
        DestroyObjectLocked(font);
    }

    std::vector<Vector3f> Positions()
    {
        Mesh& mesh = *textMesh->GetMesh();
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.GetVertices(positions.data());
        return positions;
    }

    Font* font = nullptr;
    GameObject* gameObject = nullptr;
    TextMesh* textMesh = nullptr;
};

TEST_F(TextMeshTest, CharacterRectFontsLayOutAtATenthOfTheCharacterSize)
{
    // The a is 8 font units wide and comes out at 0.8, a factor of a tenth on top of the character
    // size.
    textMesh->SetText("a");
    EXPECT_FLOAT_EQ(Positions()[1].x, 0.8f);

    font->SetGrid(16, 16);
    // Lays out existing text meshes again after a change to the font, without a setter call on the
    // component.
    RebuildAllTextMeshes();
    EXPECT_FLOAT_EQ(Positions()[1].x, 1.0f);
}

TEST_F(TextMeshTest, SettersRebuildOnlyWhenTheValueChanges)
{
    textMesh->Reset();
    textMesh->SetText("a");
    const std::vector<Vector3f> before = Positions();
    font->InsertCharacterInfo(WideA());

    // These calls repeat values the component already holds, so the new glyph must not show up
    // yet.
    textMesh->SetText("a");
    textMesh->SetCharacterSize(1.0f);
    textMesh->SetFont(font);
    textMesh->SetAnchor(0);
    EXPECT_EQ(Positions(), before);

    textMesh->SetLineSpacing(2.0f);
    // The 2.0 is the width of the new glyph, 20 / 10, not the line spacing, which does not move
    // the first line's right edge.
    EXPECT_FLOAT_EQ(Positions()[1].x, 2.0f);
}

TEST_F(TextMeshTest, AddingAMeshRendererDrawsTheTextMeshAtOnce)
{
    textMesh->SetText("ab");
    auto* renderer = static_cast<MeshRenderer*>(AddComponentByName(*gameObject, "MeshRenderer", nullptr));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), textMesh->GetMesh()->GetInstanceID());
}

TEST_F(TextMeshTest, TheEmptyTextGivesOneEmptySubmeshAndZeroBoundsAtItsDepth)
{
    // Starting from a filled mesh shows that the empty text clears old vertices and indices rather
    // than leaving them.
    textMesh->SetText("ab");
    textMesh->SetOffsetZ(2.0f);
    textMesh->SetText("");
    const Mesh& mesh = *textMesh->GetMesh();
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    ASSERT_EQ(mesh.GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh.GetBounds(), AABB(Vector3f(0, 0, 2), Vector3f::zero));
    EXPECT_EQ(mesh.GetHideFlags(), 13);
}

TEST_F(TextMeshTest, EveryUtf16CodeUnitGetsFourVertices)
{
    // a, e acute, a character beyond the basic plane (two units), tab, line feed, space.
    textMesh->SetText("a\xC3\xA9\xF0\x9F\x98\x80\t\n ");
    // The seven units are one each for a, e acute, tab, line feed and space and two for the
    // surrogate pair. Four of them draw a quad, so the index count is smaller than the vertex
    // count suggests.
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 4u * 7u);
    EXPECT_EQ(textMesh->GetMesh()->GetSubMesh(0).indexCount, 6u * 4u);
}

TEST_F(TextMeshTest, WithoutAnyFontTheMeshIsEmptied)
{
    textMesh->SetText("ab");
    DestroyObjectLocked(font);
    font = nullptr;
    // The mesh still holds ab from before the font went; laying out again is what empties it.
    textMesh->ApplyToMesh();
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 0u);
}

TEST_F(TextMeshTest, ALoadRebuildsOnlyAnActiveTextMesh)
{
    textMesh->SetText("a");
    font->InsertCharacterInfo(WideA());
    gameObject->SetActiveRecursively(false);
    textMesh->FinishLoad(0);
    // While the object is inactive, the load keeps the mesh made with the old glyph.
    EXPECT_FLOAT_EQ(Positions()[1].x, 0.8f);

    gameObject->SetActiveRecursively(true);
    textMesh->FinishLoad(0);
    EXPECT_FLOAT_EQ(Positions()[1].x, 2.0f);
}

TEST_F(TextMeshTest, TheStoredFormRoundTripsInItsOrder)
{
    textMesh->SetText("hi");
    textMesh->SetOffsetZ(1.5f);
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetLineSpacing(3.0f);
    textMesh->SetAnchor(4);
    textMesh->SetAlignment(2);
    textMesh->SetTabSize(6.0f);
    textMesh->SetFontSize(12);
    textMesh->SetFontStyle(1);

    TypeTree tree;
    BuildTypeTree(*textMesh, tree, 0);
    EXPECT_EQ(tree.m_Type, "TextMesh");
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + " " + child.m_Type);
    // Names, types and order together are the stored form; moving or renaming a field changes how
    // existing data is read.
    EXPECT_EQ(fields, (std::vector<std::string> {"m_GameObject PPtr<GameObject>", "m_Text string", "m_OffsetZ float",
                                                 "m_CharacterSize float", "m_LineSpacing float", "m_Anchor SInt16",
                                                 "m_Alignment SInt16", "m_TabSize float", "m_FontSize int",
                                                 "m_FontStyle int", "m_Font PPtr<Font>"}));

    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*textMesh);
    TextMesh* copy = NewTestObject<TextMesh>();
    // The read must use up every byte, and writing the copy again must give the same bytes, which
    // also covers fields without a check of their own.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    EXPECT_EQ(copy->GetAnchor(), 4);
    EXPECT_EQ(copy->GetText(), "hi");
    DestroyObjectLocked(copy);
}

TEST_F(TextMeshTest, DestroyingTheComponentDestroysItsMesh)
{
    textMesh->SetText("ab");
    // The ID is taken beforehand, as the mesh pointer can't be used once the component is gone.
    const int meshID = textMesh->GetMesh()->GetInstanceID();
    DestroyObjectImmediately(gameObject, true);
    gameObject = nullptr;
    EXPECT_EQ(LookUpLoadedObject(meshID), nullptr);
}
