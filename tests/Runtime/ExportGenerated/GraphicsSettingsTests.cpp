/*
 * Changes quality, render, lightmap, probe and occlusion settings from C# and follows each change
 * to where it should land: the settings object, the preference store, the screen manager or the
 * recording device. The fixture swaps in its own screen manager, lightmap settings and preference
 * store before each test. Resolution changes are counted only when pending requests are applied,
 * so tests read them through ResolutionChanges, which also resets the count. Tests that need
 * another colour space or player settings save the current value and put it back themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/PVSVolume.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/support/MapPlayerPrefs.h"
#include "tests/Runtime/support/SavedGlobalManager.h"

namespace
{
// Counts the resolution changes the quality settings ask for.
class CountingScreen final : public ScreenManager
{
public:
    bool SetResolution(int width, int height, bool fullScreen, int refreshRate) override
    {
        // Counted before the call is forwarded, so a change the base class turns down is counted
        // as well.
        ++changes;
        return ScreenManager::SetResolution(width, height, fullScreen, refreshRate);
    }
    int changes = 0;
};

// Quality, render and lightmap settings, light probes and the occlusion
// components from C#, with fresh lightmap settings and an in-memory
// preference store; the engine-wide texture limits are put back afterwards.
class GraphicsSettingsTest : public RenderingBindingTest
{
protected:
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        m_Screen = new CountingScreen;
        m_Screen->SetScreenSize(kScreenWidth, kScreenHeight);
        InstallScreenManager(m_Screen);
        m_Lightmaps = NewTestObject<LightmapSettings>();
        SetGlobalManager(kLightmapSettingsSlot, m_Lightmaps);
        SetPlayerPrefsStore(&m_Prefs);
    }
    void TearDown() override
    {
        // m_Prefs is a member of the fixture, so the global store pointer must let go of it before
        // the fixture is destroyed.
        SetPlayerPrefsStore(nullptr);
        // The slot gets its earlier manager back before m_Lightmaps is destroyed; the other way
        // round it would hold a dead object for a while.
        m_PreviousLightmaps.Restore();
        DestroySingleObject(m_Lightmaps);
        Texture::SetGlobalAnisoLimits(m_AnisoMode);
        Texture::SetMasterTextureLimit(m_TextureLimit, true);
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("SettingsCases", method, arguments);
    }
    // The changes asked for since the last call, once the frame applies them.
    int ResolutionChanges()
    {
        m_Screen->ApplyPendingRequests();
        const int changes = m_Screen->changes;
        // Resetting the count means that a call whose result is dropped discards the changes so
        // far, which is how OnlyAnExplicitLevelAppliesExpensiveChanges starts.
        m_Screen->changes = 0;
        return changes;
    }
    MapPlayerPrefs m_Prefs;
    CountingScreen* m_Screen = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;

private:
    // This and the two limits below are initialised when the fixture is constructed, before SetUp
    // runs, so they hold the state from before the test changed anything.
    SavedGlobalManager m_PreviousLightmaps {kLightmapSettingsSlot};
    int m_AnisoMode = Texture::GetAnisoMode();
    int m_TextureLimit = Texture::GetMasterTextureLimit();
};

// Four probes at the corners of the unit tetrahedron, one cell.
void MakeFourProbes(LightProbes& probes)
{
    const std::vector<Vector3f> positions {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Tetrahedron cell;
    for (int corner = 0; corner < 4; ++corner)
    {
        cell.indices[corner] = corner;
        // With a single cell no face borders another one, which -1 marks.
        cell.neighbors[corner] = -1;
    }
    Matrix3x3f edges;
    // Edges are taken from the fourth corner. With them as columns, the inverse turns an offset
    // from that corner into the weights of the first three, and the fourth is 1 minus their sum.
    // The point (0.25, 0.25, 0.25) has the offset (0.25, 0.25, -0.75), which gives 0.25 for each
    // of the four corners.
    SetBasisMatrix3x3(edges, positions[0] - positions[3], positions[1] - positions[3], positions[2] - positions[3]);
    // ASSERT_TRUE can only be used in a function returning void. A failure leaves this helper
    // before any baked data is set.
    ASSERT_TRUE(InvertMatrix3x3(edges));
    // Copied element by element; only the 3 x 3 part of the cell's matrix is written.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            cell.matrix.Get(row, column) = edges.Get(row, column);
    // Each list has one entry per probe, so the counts have to stay at four together.
    probes.SetBakedData(positions, std::vector<LightProbes::LightmapData>(4), {cell}, std::vector<Vector3f>(4));
}
} // namespace

TEST_F(GraphicsSettingsTest, QualityFieldsAreClampedByTheManager)
{
    EXPECT_EQ(Run("QualityFieldsAreClamped"), "");
    EXPECT_EQ(m_Device.GetMaxBufferedFrames(), 3) << "the device keeps the queued frames";
    EXPECT_EQ(ResolutionChanges(), 1) << "anti-aliasing and vertical sync each apply when changed, in one frame";
}

TEST_F(GraphicsSettingsTest, LevelChangesAreClampedAndStored)
{
    EXPECT_EQ(Run("LevelsAreClamped"), "");
    EXPECT_EQ(m_Prefs.values["MirunGraphicsQuality"], 0);

    // The planted 9 makes the write visible: the level ends at 0, and the store can read 0 again
    // only if decreasing wrote it.
    m_Prefs.values["MirunGraphicsQuality"] = 9;
    EXPECT_EQ(Run("DecreaseLevel"), "");
    EXPECT_EQ(m_Quality.settings->GetCurrentIndex(), 0);
    EXPECT_EQ(m_Prefs.values["MirunGraphicsQuality"], 0) << "level 0 is stored again";
}

TEST_F(GraphicsSettingsTest, OnlyAnExplicitLevelAppliesExpensiveChanges)
{
    // Drops the changes asked for during setup, so the counts below belong to the level changes
    // alone.
    ResolutionChanges();
    EXPECT_EQ(Run("IncreaseLevel"), "");
    EXPECT_EQ(m_Quality.settings->GetCurrent().name, "Beautiful");
    EXPECT_EQ(ResolutionChanges(), 0) << "Good's anti-aliasing stays in force";
    // Mono takes value-type arguments by address, so the level needs a variable to point at.
    int good = 3;
    EXPECT_EQ(Run("SetQualityLevel", {&good}), "");
    EXPECT_EQ(ResolutionChanges(), 1) << "the new level's anti-aliasing applies";
}

TEST_F(GraphicsSettingsTest, ColorSpacesFollowThePlayerSettings)
{
    Object* previous = GetGlobalManager(kPlayerSettingsSlot);
    auto* player = NewTestObject<PlayerSettings>();
    SetGlobalManager(kPlayerSettingsSlot, player);
    player->SetActiveColorSpace(kLinearColorSpace);
    EXPECT_EQ(Run("ColorSpaces"), "");
    // The slot is restored before the player settings it held are destroyed.
    SetGlobalManager(kPlayerSettingsSlot, previous);
    DestroySingleObject(player);
}

TEST_F(GraphicsSettingsTest, RenderSettingsStoreAsGivenAndReachTheDevice)
{
    const int previousSpace = GetActiveColorSpace();
    SetActiveColorSpace(kLinearColorSpace);
    auto* skybox = NewTestObject<Material>();
    EXPECT_EQ(Run("RenderSettingsRoundTrip", {WrapNativeObject(skybox)}), "");
    // The device already holds the converted fog colour, so going back to the earlier colour space
    // does not alter the values read below.
    SetActiveColorSpace(previousSpace);

    const Vector4f fog = m_Device.GetBuiltinParamValues().GetVectorParam(FindBuiltinVectorParam("mirun_FogColor"));
    EXPECT_FLOAT_EQ(fog.x, GammaToLinearSpace(0.5f)) << "converted for the device";
    EXPECT_FLOAT_EQ(fog.z, GammaToLinearSpace(1.5f));
    EXPECT_FLOAT_EQ(fog.w, 0.75f) << "alpha unchanged";
    EXPECT_EQ(m_RenderSettings->GetFogColor(), ColorRGBAf(0.5f, 0.25f, 1.5f, 0.75f)) << "stored unchanged";
}

TEST_F(GraphicsSettingsTest, LightmapsRoundTripAndRefuseNullsWhole)
{
    auto* a = NewTestObject<Texture2D>();
    auto* b = NewTestObject<Texture2D>();
    auto* c = NewTestObject<Texture2D>();
    EXPECT_EQ(Run("Lightmaps", {WrapNativeObject(a), WrapNativeObject(b), WrapNativeObject(c)}), "");
    ASSERT_EQ(m_Lightmaps->GetLightmaps().size(), 2u);
    // The second entry has c as its lightmap and no indirect one, which is held as instance ID 0.
    EXPECT_EQ(m_Lightmaps->GetLightmaps()[1].m_Lightmap.GetInstanceID(), c->GetInstanceID());
    EXPECT_EQ(m_Lightmaps->GetLightmaps()[1].m_IndirectLightmap.GetInstanceID(), 0);
    EXPECT_EQ(m_Lightmaps->GetLightmapsMode(), 2);
    DestroySingleObject(a);
    DestroySingleObject(c);
}

TEST_F(GraphicsSettingsTest, ProbeCoefficientsAreCheckedAgainstTheCount)
{
    auto* probes = NewTestObject<LightProbes>();
    MakeFourProbes(*probes);
    EXPECT_EQ(Run("Probes", {WrapNativeObject(probes)}), "");
    EXPECT_EQ(m_Lightmaps->GetLightProbes(), probes);
    // This is the last coefficient of the last probe. With 27 for each probe (9 for each of three
    // colour channels) its place in the flat array is 3 * 27 + 26 = 107, the very value expected
    // here.
    EXPECT_EQ(probes->GetCoefficients()[3].sh[26], 107.0f);
    DestroySingleObject(probes);

    auto* empty = NewTestObject<LightProbes>();
    EXPECT_EQ(Run("EmptyProbes", {WrapNativeObject(empty)}), "");
    // The wrapper outlives the native probes. Calling with it shows which check comes first: a
    // wrong length is reported before the missing native object is noticed.
    MonoObject* destroyed = WrapNativeObject(empty);
    DestroySingleObject(empty);
    EXPECT_EQ(Run("WrongLengthIsCheckedBeforeTheReceiver", {destroyed}), "");
}

TEST_F(GraphicsSettingsTest, OcclusionAreaAndPortal)
{
    GameObject& gameObject = CreateGameObject("Occluder", {"Transform", "OcclusionArea", "OcclusionPortal"});
    // The reference is good only until the game object is destroyed, so GetOpen is read before
    // that.
    OcclusionPortal& portal = *gameObject.QueryComponent<OcclusionPortal>();
    EXPECT_EQ(Run("Occlusion", {WrapNativeObject(gameObject.QueryComponent<OcclusionArea>()),
                                WrapNativeObject(&portal)}),
              "");
    EXPECT_FALSE(portal.GetOpen());
    DestroyObjectImmediately(&gameObject);
}
