/*
 * Follows a GUITexture component from its settings to the recorded draw. The Transform's position
 * and scale count as fractions of the camera rectangle, and the inset is added in pixels; the
 * vertices come out with y up. Setting a texture writes the _MainTex scale into the element's
 * property sheet, and drawing brings it up to date after the texture's size has changed. A fake
 * padded texture supplies sizes that a test can alter between those steps.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestFixture.h"

namespace
{
// A 2D texture whose device copy is padded: data and stored sizes and the
// UV scale are the test's to choose.
class PaddedTexture final : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 214;
    static constexpr const char* kClassName = "PaddedTexture";
    static constexpr bool kIsAbstract = false;
    PaddedTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return 2; }
    bool ExtractImage(ImageView&, int) const override { return false; }
    int GetDataWidth() const override { return dataWidth; }
    int GetDataHeight() const override { return dataHeight; }
    int GetGLWidth() const override { return storedWidth; }
    int GetGLHeight() const override { return storedHeight; }
    bool HasMipMap() const override { return false; }
    void ReloadToGfxDevice() override {}
    void SetUVScaleForTest(float x, float y) { SetUVScale(x, y); }

    // The defaults give a padding ratio of 100 / 128 = 0.78125 by 60 / 64 = 0.9375. The fields are
    // public so that a test can resize the texture after an element has taken it.
    int dataWidth = 100;
    int dataHeight = 60;
    int storedWidth = 128;
    int storedHeight = 64;
};
const int kPaddedTextureRegistered = AddTestClass<PaddedTexture>();

class GUITextureTest : public GUIRecordingTest
{
protected:
    // Position and scale are camera fractions: (0.5, 0.5) is the centre, and scale 1 spans the
    // whole width or height.
    GUITexture& MakeElement(const Vector3f& position, const Vector3f& scale)
    {
        GameObject& gameObject = *Keep(&CreateGameObject("GUI Texture", {"Transform", "GUITexture"}));
        Transform& transform = *gameObject.QueryComponent<Transform>();
        transform.SetLocalPosition(position);
        transform.SetLocalScale(scale);
        return *gameObject.QueryComponent<GUITexture>();
    }
    // Reads back the scale and offset stored for _MainTex. A missing sheet, entry or scale yields
    // -1 in all four components, which no expected value here contains, so the comparison fails
    // instead of dereferencing null.
    static Vector4f MainTexScale(const GUITexture& element)
    {
        const Glazier::PropertySheet* sheet = element.GetProperties();
        if (sheet == nullptr)
            return Vector4f(-1, -1, -1, -1);
        const Glazier::PropertySheet::TextureEntry* entry =
            sheet->GetTextureEntry(FastPropertyName("_MainTex").index);
        return entry != nullptr && entry->scaleOffset != nullptr ? *entry->scaleOffset : Vector4f(-1, -1, -1, -1);
    }
};

TEST_F(GUITextureTest, ResetGreyCoversTheCameraAtTheCentreWithUnitScale)
{
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(element.GetColor(), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    // The camera's origin (30, 40) drops out, as the result is relative to the camera rectangle.
    EXPECT_EQ(element.GetScreenRect(Rectf(30, 40, 200, 100)), Rectf(0, 0, 200, 100));

    GUITexture& square = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1));
    square.SetPixelInset(Rectf(-32, -32, 64, 64));
    // Scale 0 leaves only the inset around the centre: 100 - 32 = 68 and 50 - 32 = 18, with the
    // inset's own size of 64.
    EXPECT_EQ(square.GetScreenRect(Rectf(0, 0, 200, 100)), Rectf(68, 18, 64, 64));
}

TEST_F(GUITextureTest, DrawsANineSliceInCameraPixelsAndRestoresTheMatrices)
{
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 1));
    element.SetTexture(MakeTexture(16, 16));
    element.SetBorders(2, 3, 4, 5);
    // Copied out of the device, because a kept pointer could show the later state on both sides of
    // the final comparison.
    const std::vector<float> projectionBefore(scoped.device.GetProjectionMatrix(),
                                              scoped.device.GetProjectionMatrix() + 16);

    // Half of 100 by 60 around the centre (50, 30) spans x 25 to 75 and y 15 to 45. The origin (7,
    // 9) does not shift the vertices.
    element.RenderGUIElement(Rectf(7, 9, 100, 60));
    ASSERT_EQ(VBO().chunks.size(), 1u);
    const RecordedChunk& chunk = VBO().chunks[0];
    EXPECT_EQ(chunk.releasedVertices, 16);
    EXPECT_EQ(chunk.indices.size(), 54u);
    EXPECT_EQ(chunk.triangleCount, 18);
    const std::vector<GUITextureVertex> v = VerticesOf(chunk);
    // (25, 15) to (75, 45), y up, borders inside.
    const float columnX[4] = {25, 27, 72, 75};
    // With y up, row 0 is the lower edge, so the bottom border of 5 comes first: 15 + 5 = 20, then
    // 45 - 4 = 41 for the top border.
    const float rowY[4] = {15, 20, 41, 45};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(v[4 * row + column].position.x, columnX[column]);
            EXPECT_EQ(v[4 * row + column].position.y, rowY[row]);
        }
    }
    EXPECT_EQ(v[0].color, ColorRGBA32(128, 128, 128, 128));
    EXPECT_FLOAT_EQ(v[5].uv.x, 2.0f / 16);
    EXPECT_FLOAT_EQ(v[5].uv.y, 5.0f / 16);
    EXPECT_EQ(std::vector<float>(scoped.device.GetProjectionMatrix(), scoped.device.GetProjectionMatrix() + 16),
              projectionBefore);
}

TEST_F(GUITextureTest, WithoutATextureNothingIsDrawnButTheRectangleStands)
{
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    element.RenderGUIElement(Rectf(0, 0, 10, 10));
    EXPECT_TRUE(VBO().chunks.empty());
    EXPECT_EQ(element.GetScreenRect(Rectf(0, 0, 10, 10)), Rectf(0, 0, 10, 10));
}

TEST_F(GUITextureTest, APaddedTextureIsScaledToItsImageAndFollowsSizeChanges)
{
    GUITexture& element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    auto* padded = Keep(NewTestObject<PaddedTexture>());
    // Set before SetTexture, which works out the stored scale at once as padding ratio times UV
    // scale.
    padded->SetUVScaleForTest(0.5f, 2.0f);
    element.SetTexture(padded);
    EXPECT_EQ(MainTexScale(element), Vector4f(0.78125f * 0.5f, 0.9375f * 2.0f, 0, 0));

    // A size change is seen at the next drawing.
    padded->dataWidth = 64;
    padded->dataHeight = 32;
    padded->storedWidth = 64;
    padded->storedHeight = 32;
    element.RenderGUIElement(Rectf(0, 0, 10, 10));
    // Image and stored size now agree, and the expected scale is plain 1, without the UV scale of
    // (0.5, 2) given to the texture above.
    EXPECT_EQ(MainTexScale(element), Vector4f(1, 1, 0, 0));

    element.SetTexture(MakeTexture(128, 128));
    EXPECT_EQ(MainTexScale(element), Vector4f(1, 1, 0, 0));
}

TEST_F(GUITextureTest, SerializedFieldsInStoredOrder)
{
    GUITexture& element = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    TypeTree tree;
    BuildTypeTree(element, tree, 0);
    std::vector<std::string> names;
    std::vector<const TypeTree*> fields;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name);
        fields.push_back(&child);
    }
    const std::vector<std::string> tail = {"m_Texture",    "m_Color",       "m_PixelInset",  "m_LeftBorder",
                                           "m_RightBorder", "m_TopBorder", "m_BottomBorder"};
    // Guards the step back by seven below. Other fields may come before these, so only the tail is
    // compared.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - 7, names.end()), tail);
    // Counted from the end, 6 is m_Color and 5 is m_PixelInset.
    const TypeTree& color = *fields[fields.size() - 6];
    EXPECT_EQ(color.m_Type, "ColorRGBA");
    EXPECT_EQ(color.m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(fields[fields.size() - 5]->m_Type, "Rectf");
    EXPECT_EQ(fields[fields.size() - 5]->m_Version, 2);
}
} // namespace
