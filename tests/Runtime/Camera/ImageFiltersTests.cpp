/*
 * Checks how ImageFilters orders its filters and picks their textures, and what the blit helpers
 * draw. The fixture installs a recording device and makes a camera whose components serve as
 * filter owners. Chain tests call Prepare, which takes the textures, and then DoRender, which runs
 * the filters; the logged calls show which texture went where. Blit tests leave the chain out and
 * read quads, corners and texture coordinates from the device.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/ImageFilterSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using Call = ImageFilterSupport::Call;

struct TexCoord
{
    // This is -1 for a coordinate set on all units at once.
    int unit;
    float u;
    float v;
};

// Keeps the quads' texture coordinates and corners.
class BlitDevice final : public RecordingGfxDevice
{
public:
    void ImmediateTexCoordAll(float u, float v, float) override { texCoords.push_back({-1, u, v}); }
    void ImmediateTexCoord(int unit, float u, float v, float) override { texCoords.push_back({unit, u, v}); }
    void ImmediateVertex(float x, float y, float) override { corners.emplace_back(x, y); }
    // Counts the Begin calls in the base class's log, so one Begin with several quads would count
    // once. Clearing calls resets this count but not texCoords or corners.
    int Quads() const
    {
        int quads = 0;
        for (const std::string& call : calls)
            quads += call == "ImmediateBegin " + std::to_string(kPrimitiveQuads) ? 1 : 0;
        return quads;
    }

    std::vector<TexCoord> texCoords;
    std::vector<std::pair<float, float>> corners;
};

// Swaps the global device for the length of a scope. The device is not owned and has to outlive
// this object; a copy would put the previous one back twice, so copying is deleted.
class ScopedDevice
{
public:
    explicit ScopedDevice(GfxDevice& device) : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(&device); }
    ~ScopedDevice() { SetGfxDevice(m_Previous); }
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    GfxDevice* m_Previous;
};

// The shader is null until a test sets it, which has to happen before a blit needs the copy
// shader. This class does not own it: the fixture that made the shader destroys it.
class BlitCopyResource final : public BuiltinResourceAccess
{
public:
    BlitCopyResource() { SetBuiltinResourceAccess(this); }
    ~BlitCopyResource() override { SetBuiltinResourceAccess(nullptr); }
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        return std::string(name) == "Internal-BlitCopy.shader" && classID == Shader::kClassID ? shader : nullptr;
    }
    Shader* shader = nullptr;
};

// A camera with four components (Transform, Camera, Skybox, GUILayer) whose
// size the pool's textures take, and one set of filters.
class ImageFiltersTest : public CameraTest
{
protected:
    ImageFiltersTest()
    {
        GameObject& gameObject = CreateGameObject("Effects", {"Transform", "Camera", "Skybox", "GUILayer"});
        m_Made.push_back(&gameObject);
        camera = gameObject.QueryComponent<Camera>();
        // Keeps the component order, so components[1] is the camera and components[3] the
        // GUILayer. Filters sort by this order.
        for (int index = 0; index < gameObject.GetComponentCount(); ++index)
            components.push_back(gameObject.GetComponentAtIndex(index));
        manager->SetCurrentCamera(camera);
    }
    ~ImageFiltersTest() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
    }
    template <class T> T* Make()
    {
        T* object = NewTestObject<T>();
        m_Objects.push_back(object);
        return object;
    }
    Material& MakeMaterial(const char* shaderText)
    {
        auto* shader = Make<Shader>();
        shader->SetScript(shaderText);
        Material* material = Material::CreateMaterial(*shader, 0);
        // Put at the front, so the destructor destroys materials before the shaders they use.
        m_Objects.insert(m_Objects.begin(), material);
        return *material;
    }
    static const std::vector<Call>& Calls() { return ImageFilterSupport::Calls(); }

    // The device has to exist before installed points the engine at it, and to outlast it until
    // the previous device is back. Members are destroyed in reverse, which this order relies on.
    BlitDevice device;
    ScopedDevice installed{device};
    ImageFilterSupport support;
    Camera* camera = nullptr;
    std::vector<Component*> components;
    ImageFilters filters;

private:
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_Made;
};

constexpr const char* kTwoPasses = "Shader \"Two\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } "
                                   "SubShader { Pass { } Pass { } } }";

void Flag(ImageFilter& filter, void (*other)(Object*, RenderTexture*, RenderTexture*))
{
    filter.callback = other;
}
// Never called by the test that uses it; what counts is an address different from the recording
// callback.
void Untouched(Object*, RenderTexture*, RenderTexture*) {}

std::vector<Object*> ObjectsOf(const dynamic_array<ImageFilter>& chain)
{
    std::vector<Object*> objects;
    for (const ImageFilter& filter : chain)
        objects.push_back(filter.object);
    return objects;
}
} // namespace

TEST_F(ImageFiltersTest, ChainsKeepTheComponentOrderAndRemovalTakesTheSameObjectAndCallbackFromBoth)
{
    Component* gui = components[3];
    Component* cam = components[1];
    // Added as GUILayer (3), then camera (1), so the order cam, cam, gui below comes from the
    // component indices and not from the order of adding.
    filters.AddImageFilter(ImageFilterSupport::Filter(*gui));
    filters.AddImageFilter(ImageFilterSupport::Filter(*cam));
    filters.AddImageFilter(ImageFilterSupport::Filter(*gui, true));
    ImageFilter sameObjectOtherCallback = ImageFilterSupport::Filter(*cam);
    Flag(sameObjectOtherCallback, Untouched);
    filters.AddImageFilter(sameObjectOtherCallback);
    EXPECT_EQ(ObjectsOf(filters.GetFilters()), (std::vector<Object*>{cam, cam, gui}));
    EXPECT_EQ(filters.GetFilters()[1].callback, &Untouched) << "equal indices keep the order they came in";
    EXPECT_EQ(ObjectsOf(filters.GetOpaqueFilters()), std::vector<Object*>{gui});

    // This filter is built without the opaque flag, yet it also clears the opaque chain: removal
    // does not look at the flag.
    filters.RemoveImageFilter(ImageFilterSupport::Filter(*gui));
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());
    EXPECT_EQ(ObjectsOf(filters.GetFilters()), (std::vector<Object*>{cam, cam}));
    // The camera owns two filters. The recording one matches and goes; the one with Untouched
    // stays, which leaves 1.
    filters.RemoveImageFilter(ImageFilterSupport::Filter(*cam));
    EXPECT_EQ(filters.GetFilters().size(), 1u);
    EXPECT_TRUE(filters.HasImageFilters());
}

TEST_F(ImageFiltersTest, OneFilterReadsTheFirstSourceAndWritesTheTarget)
{
    auto* target = Make<RenderTexture>();
    filters.AddImageFilter(ImageFilterSupport::Filter(*components[1]));
    filters.Prepare(true, false);
    RenderTexture* first = filters.GetFirstTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 320) << "the current camera's pixel size";
    EXPECT_EQ(first->GetDepthFormat(), 2);
    ASSERT_NE(filters.GetSecondTexture(), nullptr);
    EXPECT_EQ(filters.GetSecondTexture()->GetDepthFormat(), 0);

    filters.DoRender(target, true, false, false, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].source, first);
    EXPECT_EQ(Calls()[0].destination, target);
    EXPECT_EQ(filters.GetFirstTexture(), nullptr);
    EXPECT_EQ(filters.GetSecondTexture(), nullptr);
    EXPECT_EQ(filters.GetFinalTarget(), target);
}

TEST_F(ImageFiltersTest, ThreeFiltersPingPongBetweenTheFirstSourceAndOnePoolTexture)
{
    auto* target = Make<RenderTexture>();
    for (int index : {1, 2, 3})
        filters.AddImageFilter(ImageFilterSupport::Filter(*components[index]));
    filters.Prepare(true, false);
    RenderTexture* first = filters.GetFirstTexture();
    filters.DoRender(target, true, false, false, false);

    ASSERT_EQ(Calls().size(), 3u);
    // The pool texture is known here as the first filter's destination. The steps then run first
    // to pooled, pooled to first, first to target: two textures are enough, and no filter reads
    // the texture it writes.
    RenderTexture* pooled = Calls()[0].destination;
    ASSERT_NE(pooled, nullptr);
    EXPECT_NE(pooled, first);
    EXPECT_NE(pooled, target);
    EXPECT_EQ(Calls()[0].source, first);
    EXPECT_EQ(Calls()[1].source, pooled);
    EXPECT_EQ(Calls()[1].destination, first);
    EXPECT_EQ(Calls()[2].source, first);
    EXPECT_EQ(Calls()[2].destination, target);
}

TEST_F(ImageFiltersTest, AnLDRFilterMakesLaterTexturesLDRAndGivesItsHDRSourceBack)
{
    auto* target = Make<RenderTexture>();
    filters.AddImageFilter(ImageFilterSupport::Filter(*components[1], false, true));
    filters.AddImageFilter(ImageFilterSupport::Filter(*components[2]));
    filters.AddImageFilter(ImageFilterSupport::Filter(*components[3]));
    filters.Prepare(true, true);
    RenderTexture* first = filters.GetFirstTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetColorFormat(), device.GetDefaultHDRRenderTextureFormat());
    // The hook runs inside each filter call, so this records what the chain still holds at that
    // moment; after DoRender the getter would give null either way.
    std::vector<RenderTexture*> firstDuring;
    ImageFilterSupport::During() = [&] { firstDuring.push_back(filters.GetFirstTexture()); };

    filters.DoRender(target, true, false, false, true);
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].source, first);
    // Both intermediate results must be LDR. That is why the second filter cannot write back into
    // first, as it would in the plain ping-pong, and gets another texture.
    for (int index : {0, 1})
    {
        ASSERT_NE(Calls()[index].destination, nullptr);
        EXPECT_EQ(Calls()[index].destination->GetColorFormat(), device.GetDefaultRenderTextureFormat());
        EXPECT_NE(Calls()[index].destination, first);
    }
    EXPECT_EQ(Calls()[1].source, Calls()[0].destination);
    EXPECT_EQ(firstDuring, (std::vector<RenderTexture*>{first, nullptr, nullptr})) << "the HDR source went back";
}

TEST_F(ImageFiltersTest, TheOpaqueChainWritesTheSecondTextureAndAnEmptyFinalChainBlitsItToTheTarget)
{
    BlitCopyResource resources;
    auto* copyShader = Make<Shader>();
    copyShader->SetScript("Shader \"Copy\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } "
                          "SubShader { Pass { } } }");
    resources.shader = copyShader;
    auto* target = Make<RenderTexture>();
    filters.AddImageFilter(ImageFilterSupport::Filter(*components[2], true));
    filters.Prepare(true, false);
    RenderTexture* first = filters.GetFirstTexture();
    RenderTexture* second = filters.GetSecondTexture();

    // With the third argument true the opaque chain runs and keeps the textures, so that the next
    // call can go on from second.
    filters.DoRender(target, true, true, false, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].source, first);
    EXPECT_EQ(Calls()[0].destination, second);
    EXPECT_EQ(filters.GetTargetTexture(true, false), second) << "transparent objects go where the chain left off";
    EXPECT_EQ(device.Quads(), 0);

    // Now the final chain runs and has no filters, so one quad with the copy shader carries second
    // to the target. The call count stays at 1 because no filter takes part.
    filters.DoRender(target, true, false, false, false);
    EXPECT_EQ(device.Quads(), 1);
    EXPECT_EQ(filters.GetFinalTarget(), target);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(ImageFiltersTest, BlitPassesDrawOneQuadEachAndAnInvalidPassNone)
{
    Material& material = MakeMaterial(kTwoPasses);
    auto* source = Make<RenderTexture>();
    // The shader has passes 0 and 1. Pass -1 draws both, hence 2 quads; 2 lies just past the end
    // and -2 is not another way to say all, so both log an error and draw nothing.
    const struct
    {
        int pass;
        int quads;
        bool error;
    } cases[] = {{-1, 2, false}, {0, 1, false}, {1, 1, false}, {2, 0, true}, {-2, 0, true}};
    for (const auto& test : cases)
    {
        device.calls.clear();
        LogCapture log;
        BlitMaterial(source, nullptr, material, test.pass, true);
        EXPECT_EQ(device.Quads(), test.quads) << "pass " << test.pass;
        EXPECT_EQ(log.Contains("Invalid pass number for Graphics.Blit"), test.error) << "pass " << test.pass;
    }
    EXPECT_EQ(material.GetTexture(FastPropertyName("_MainTex").index), source);
}

TEST_F(ImageFiltersTest, AFlippedSourcePutsTheTopOfTheTextureAtTheBottomLeft)
{
    Material& material = MakeMaterial(kTwoPasses);
    auto* source = Make<RenderTexture>();
    for (const bool flipped : {false, true})
    {
        // A negative texel height marks the source as upside down. Then v runs from 1 at the
        // bottom to 0 at the top, while u stays the same.
        source->SetTexelSize(1.0f / 256.0f, flipped ? -1.0f / 256.0f : 1.0f / 256.0f);
        device.texCoords.clear();
        device.corners.clear();
        BlitMaterial(source, nullptr, material, 0, false);
        ASSERT_EQ(device.corners.size(), 4u);
        ASSERT_EQ(device.texCoords.size(), 4u);
        EXPECT_EQ(device.corners[0], std::make_pair(0.0f, 0.0f));
        EXPECT_EQ(device.texCoords[0].v, flipped ? 1.0f : 0.0f);
        EXPECT_EQ(device.corners[1], std::make_pair(0.0f, 1.0f));
        EXPECT_EQ(device.texCoords[1].v, flipped ? 0.0f : 1.0f);
        EXPECT_EQ(device.texCoords[2].u, 1.0f);
    }
}

TEST_F(ImageFiltersTest, WithoutNonPowerOfTwoRenderTexturesTheErrorIsLoggedOnceAndNothingIsTaken)
{
    GetGraphicsCaps().npotSupport = 0;
    filters.AddImageFilter(ImageFilterSupport::Filter(*components[1]));
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        filters.Prepare(true, false);
        // DoRender is called even though Prepare could take nothing; it has to cope without
        // textures and without calling a filter.
        filters.DoRender(nullptr, true, false, false, false);
    }
    const std::string message = "can't use image filters (npot-RT are not supported or RT are disabled completely)";
    EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(), message), 1);
    EXPECT_EQ(filters.GetFirstTexture(), nullptr);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ImageFiltersTest, MultiTapRefusesNoOffsetsAndUsesNoMoreTapsThanTextureUnits)
{
    Material& material = MakeMaterial(kTwoPasses);
    auto* source = Make<RenderTexture>();
    source->SetWidth(64);
    source->SetHeight(32);
    {
        LogCapture log;
        BlitMultiTap(source, nullptr, material, nullptr, 0);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(device.Quads(), 0);
    }

    // Two units for three offsets: the third tap is dropped, which leaves 2 passes * 4 corners * 2
    // taps = 16 coordinates.
    GetGraphicsCaps().maxTexUnits = 2;
    const Vector2f offsets[] = {{1, 2}, {-1, -2}, {4, 4}};
    BlitMultiTap(source, nullptr, material, offsets, 3);
    EXPECT_EQ(device.Quads(), 2) << "one quad per pass";
    ASSERT_EQ(device.texCoords.size(), 16u) << "two taps at four corners, twice";
    for (const TexCoord& coord : device.texCoords)
        EXPECT_LT(coord.unit, 2);
    // Both taps of a corner come one after the other, so entry 1 is the second tap at (0, 0). Its
    // offset (-1, -2) is in texels: -1 / 64 = -0.015625 and -2 / 32 = -0.0625.
    EXPECT_FLOAT_EQ(device.texCoords[1].u, 0.0f - 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(device.texCoords[1].v, 0.0f - 2.0f / 32.0f);
}
