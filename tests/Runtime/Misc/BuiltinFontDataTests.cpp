/*
 * Starts the engine on a freshly written data folder, fetches the built-in font and follows it to
 * its texture, material and shader. Beyond the font's plain properties, the test turns one glyph's
 * texture coordinates back into pixels and counts the filled ones, which ties the character
 * records to the image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/Runtime/Misc/PlayerDataTest.h"

using BuiltinFontDataTest = PlayerDataTest;

// The data folder's default resources carry the built-in font the GUI draws
// with when a text names none.
TEST_F(BuiltinFontDataTest, TheBuiltinFontIsDejaVuSansBakedAtSixteenPixels)
{
    const std::string data = AppendPathName(m_Folder.path(), "Data");
    ASSERT_TRUE(CreateDirectoryRecursive(data));
    ASSERT_TRUE(WriteDataFolder(data, DataFolderContents()));
    // An engine left running by an earlier test would still hold its own resources, so it is
    // stopped before the new folder is used.
    StopEngineForTests();
    // Set ahead of the start calls, so that it holds even if one of the assertions ends the test
    // halfway.
    m_Started = true;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(data, m_Folder.path()));
    ASSERT_TRUE(PlayerInitEngineGraphics());

    auto* font = DynamicCast<Font>(GetBuiltinResourceAccess().GetBuiltinResource("Arial.ttf", Font::kClassID));
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->IsDynamic());
    EXPECT_EQ(font->GetFontSize(), 16);
    // 95 is the number of printable ASCII characters, from space to '~'; 200 lies outside them.
    EXPECT_EQ(font->GetCharacterRects().size(), 95u);
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_FALSE(font->HasCharacter(200));
    EXPECT_GT(font->GetCharacterWidth('W'), font->GetCharacterWidth('i'));
    EXPECT_NEAR(font->GetLineSpacing(), 19.0f, 1.0f);

    auto* texture = DynamicCast<Texture2D>(font->GetTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureFormat(), 1);
    ImageView image;
    ASSERT_TRUE(texture->GetImageView(image, 0, 0));
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font->GetCharacterRenderInfo('M', 0, 0, vert, uv, flipped);
    const int left = static_cast<int>(uv.x * image.GetWidth() + 0.5f);
    // The height in uv is negative, so uv.y + uv.height is the smaller edge and the first row. In
    // an image 256 high, uv.y = 0.5 and a height of -0.0625 give row 112 and 16 rows. Adding 0.5
    // rounds to the nearest pixel.
    const int top = static_cast<int>((uv.y + uv.height) * image.GetHeight() + 0.5f);
    const int rows = static_cast<int>(-uv.height * image.GetHeight() + 0.5f);
    const int columns = static_cast<int>(uv.width * image.GetWidth() + 0.5f);
    int covered = 0;
    for (int row = top; row < top + rows; ++row)
        covered += static_cast<int>(std::count_if(image.GetRowPtr(row) + left, image.GetRowPtr(row) + left + columns,
                                                  [](std::uint8_t alpha) { return alpha > 128; }));
    // More than one filled pixel per row on average is asked for, which a blank area cannot reach.
    EXPECT_GT(covered, rows) << "the glyph's pixels are in the texture where its record says";

    Material* material = font->GetMaterial();
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_TRUE(material->GetShader()->IsSupported());
    // The pointers are compared, so the material must use the font's own texture and not a copy.
    EXPECT_EQ(material->GetTexture(FastPropertyName("_MainTex").index), texture);
    // "Font.mat", the GUI text's last material fallback, is the same material.
    EXPECT_EQ(GetBuiltinResourceAccess().GetBuiltinResource("Font.mat", Material::kClassID), material);
}
