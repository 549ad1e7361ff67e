/*
 * Covers the 2D texture and cube map bindings: creation checks, pixel array sizes, readability,
 * PNG encoding and atlas packing. Most of the checking happens in the managed cases, while the
 * native side supplies unreadable textures, switches screen reading off and counts log messages.
 * Native textures made for a test are handed to m_Made, whose entries destroy them along with the
 * fixture, even when an assertion ends the test early.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Counts the messages equal to the whole text, for tests where it matters how often something was
// logged.
int CountOf(const LogCapture& log, const std::string& message)
{
    int count = 0;
    for (const std::string& logged : log.Messages())
        count += logged == message ? 1 : 0;
    return count;
}
} // namespace

// The 2D texture and cube map bindings from C#.
class Texture2DBindingTest : public RenderingBindingTest
{
protected:
    void TearDown() override
    {
        // One test turns screen reading off; resetting it here keeps that from reaching the next
        // test even if the test stops early.
        ScreenReadAllowed = 1;
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("Texture2DCases", method, arguments);
    }

    // A readable-then-not 4 x 4 texture named name, destroyed with the test.
    Texture2D* Unreadable(const char* name)
    {
        Texture2D* texture = NewTestObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1));
        texture->SetName(name);
        // Turned off last, after the pixels have been set up while the texture was still readable.
        texture->SetIsReadable(false);
        m_Made.emplace_back(texture);
        return texture;
    }

    // Owns one texture. Moving empties the source, so when the vector grows and moves its entries,
    // the old ones destroy nothing and each texture is destroyed once. Declaring the move
    // constructor also rules out copies, which would destroy the same texture twice.
    struct Destroyer
    {
        explicit Destroyer(Texture2D* texture) : made(texture) {}
        Destroyer(Destroyer&& other) noexcept : made(std::exchange(other.made, nullptr)) {}
        ~Destroyer()
        {
            if (made != nullptr)
                DestroySingleObject(made);
        }
        Texture2D* made;
    };
    std::vector<Destroyer> m_Made;
};

TEST_F(Texture2DBindingTest, CreationRefusesBadSizesAndFormatsLeavingNothing)
{
    EXPECT_EQ(Run("CreationChecksItsParameters"), "");

    MonoObject* linear = nullptr;
    // The returned string carries any failure, while the managed texture itself comes back through
    // the last argument.
    EXPECT_EQ(CallManagedStatic(ScriptClass("Texture2DCases"), "Linear", {}, &linear), "");
    auto* texture = ManagedToNative<Texture2D>(linear);
    ASSERT_NE(texture, nullptr);
    // The texture was created from C#, but the fixture takes over destroying it.
    m_Made.emplace_back(texture);
    EXPECT_EQ(texture->GetStoredColorSpace(), kLinearColorSpace);
}

// Negative rectangles return null too: their element counts would be
// negative or a positive count for no rectangle.
TEST_F(Texture2DBindingTest, PixelArraysAreSizedSafely)
{
    LogCapture log;
    EXPECT_EQ(Run("PixelArraysAreSizedSafely"), "");
    EXPECT_EQ(CountOf(log, "Array size must be at least width*height"), 2);
}

TEST_F(Texture2DBindingTest, UnreadableTexturesRaiseBeforeTheScreenCheck)
{
    // With screen reading refused as well, the readability message can only appear if that check
    // comes first.
    ScreenReadAllowed = 0;
    const std::string message = "Texture 'Locked' is not readable, the texture memory can not be accessed from "
                                "scripts. You can make the texture readable in the Texture Import Settings.";
    EXPECT_EQ(Run("UnreadableTexturesRaise", {WrapNativeObject(Unreadable("Locked")), Text(message.c_str())}), "");
    EXPECT_EQ(Run("ScreenReadRefused"), "");
}

TEST_F(Texture2DBindingTest, PngRoundTripAndThePlaceholder)
{
    LogCapture log;
    EXPECT_EQ(Run("PngRoundTrip"), "");
    EXPECT_TRUE(log.Contains("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
}

TEST_F(Texture2DBindingTest, PackingLogsEachUnreadableTextureOnce)
{
    LogCapture log;
    EXPECT_EQ(Run("PackSkipsUnreadable", {WrapNativeObject(Unreadable("Locked"))}), "");
    // One unreadable texture was passed in, so one message is expected.
    EXPECT_EQ(CountOf(log, "Texture atlas needs textures to have Readable flag set!"), 1);
}

TEST_F(Texture2DBindingTest, CubemapFacesLevelsAndNoReadableCheck)
{
    EXPECT_EQ(RenderingBindingTest::Run("CubemapCases", "FacesAndLevels"), "");
    Cubemap* cube = NewTestObject<Cubemap>();
    // The last argument asks for six images, one for each face of the cube.
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatARGB32, 0, 6));
    // Unlike the 2D case above, this flag must not stop the managed code from reading the faces.
    cube->SetIsReadable(false);
    EXPECT_EQ(RenderingBindingTest::Run("CubemapCases", "UnreadableStillReads", {WrapNativeObject(cube)}), "");
    DestroySingleObject(cube);
}
