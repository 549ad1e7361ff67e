// The engine's built-in skin and scripts, read from the default resources
// the data-folder tool writes: a script's push button drawn in the skin on
// both devices, and the scripts' classes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/RunGUIMethod.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Misc/WrittenDefaultResources.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
constexpr int kSize = 64;
const PixelRGBA kClear = {0, 0, 128, 255};

class DefaultSkinPixelTest : public MonoBehaviourTest,
                             public ::testing::WithParamInterface<int>,
                             protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartDeviceInRunningEngine(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
        MonoBehaviourTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        m_OwnsClip = GetGUIClipStatePtr() == nullptr;
        InitGUIClip();
        m_OwnsScreen = GetScreenManager() == nullptr;
        if (m_OwnsScreen)
            InstallScreenManager(new ScreenManager());
        GetScreenManager()->SetScreenSize(kSize, kSize);
        // The shaders the GUI's materials are made with come from the file:
        // made from now on, they are built for this device.
        m_Resources.emplace();
        ClearTarget(0, 0, 0.5f, 1);
    }
    void TearDown() override
    {
        TextMeshGenerator2::Flush();
        for (Material* material : {GetGUIBlendMaterial(), GetGUIBlitMaterial(), GetGUITextMaterial()})
            DestroyObjectImmediately(material);
        MonoBehaviourTest::TearDown();
        m_Resources.reset();
        if (m_OwnsScreen)
            ReleaseScreenManager();
        if (m_OwnsClip)
            CleanupGUIClip();
        StopWithDevice();
    }

    // The pixel at GUI position (x, y): rows are read bottom first.
    static PixelRGBA At(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        const std::uint8_t* p = &pixels[static_cast<std::size_t>(((kSize - 1 - y) * kSize + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    std::optional<WrittenDefaultResources> m_Resources;
    bool m_OwnsClip = false;
    bool m_OwnsScreen = false;
};

TEST_P(DefaultSkinPixelTest, AButtonShowsTheSkinsPictureAndItsTextInsideItsRectangle)
{
    MonoBehaviour& button = *Add("DefaultSkinButton");
    GUIEvent repaint;
    repaint.type = kGUIRepaint;
    LogCapture log;
    MonoMethod* onGUI = mono_class_get_method_from_name(mono_object_get_class(button.GetInstance()), "OnGUI", 0);
    RunGUIMethod(&button, onGUI, &repaint, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
    EXPECT_EQ(TakeStaticText(GetTestMonoManager().FindClassInAssemblies("DefaultSkinButton", ""), "seen"),
              "GameSkin button");

    const std::vector<std::uint8_t> pixels =
        ReadBackAndSave(kSize, "default_skin_button_" + std::to_string(GetParam()));
    // The button covers (8, 16) to (56, 48); its picture is a grey panel
    // shaded darker downwards inside a dark frame, its text light.
    int lightText = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const PixelRGBA pixel = At(pixels, x, y);
            const bool inside = x >= 8 && x < 56 && y >= 16 && y < 48;
            if (!inside)
            {
                EXPECT_TRUE(IsNearPixel(pixel, kClear)) << x << ", " << y;
                continue;
            }
            lightText += pixel[0] > 160 && pixel[1] > 160 && pixel[2] > 160;
        }
    }
    EXPECT_GT(lightText, 4) << "the button's text";
    // Left of the text, inside the frame: the panel's grey, lighter above.
    const PixelRGBA upper = At(pixels, 12, 20);
    const PixelRGBA lower = At(pixels, 12, 44);
    for (const PixelRGBA& panel : {upper, lower})
    {
        EXPECT_NEAR(panel[0], panel[1], 3);
        EXPECT_NEAR(panel[1], panel[2], 3);
        EXPECT_GT(panel[0], 60);
        EXPECT_LT(panel[0], 135);
    }
    EXPECT_GT(upper[0], lower[0] + 10);
    // The frame is darker than the panel next to it.
    EXPECT_LT(At(pixels, 8, 32)[0], At(pixels, 11, 32)[0]);
}

INSTANTIATE_ON_BOTH_GL_DEVICES(DefaultSkinPixelTest);

// The script rows name classes of the engine's assembly, and the skin's row
// is a scripted object of the skin's class.
using DefaultResourceScriptsTest = MonoBehaviourTest;

TEST_F(DefaultResourceScriptsTest, TheBuiltinScriptsAndTheSkinResolveToTheEngineClasses)
{
    WrittenDefaultResources resources;
    for (const char* name : {"UserAuthorizationDialog", "Terrain", "GUISkin"})
    {
        auto* script = static_cast<MonoScript*>(resources.Table().GetResource(MonoScript::kClassID, name));
        ASSERT_NE(script, nullptr) << name;
        ASSERT_NE(script->GetClass(), nullptr) << name;
        EXPECT_EQ(script->GetFullClassName(), std::string("MirunEngine.") + name);
    }
    auto* skin = static_cast<MonoBehaviour*>(
        resources.Table().GetResource(MonoBehaviour::kClassID, "GameSkin/GameSkin.guiskin"));
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->GetInstance(), nullptr);
    EXPECT_EQ(mono_object_get_class(skin->GetInstance()), GetTestMonoManager().GetEngineClass("GUISkin"));
}
} // namespace
