/*
 * Tests how a GUI layer on a camera orders, draws and hit-tests its elements, using a test element
 * with a fixed rectangle. Enabled and disabled elements are taken up when RenderGUILayer runs,
 * which draws them in order of depth; HitTest then works on the elements as last drawn, so tests
 * draw before they hit. Drawn elements are logged in one static list shared by all test elements,
 * which the fixture clears at the start.
 */
#include "Runtime/Camera/RenderLayers/GUILayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// An element with a rectangle of its own; its drawings are logged.
class FixedRectElement final : public GUIElement
{
public:
    using Super = GUIElement;
    static constexpr int kClassID = 213;
    static constexpr const char* kClassName = "FixedRectElement";
    static constexpr bool kIsAbstract = false;
    FixedRectElement(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Logs the call instead of drawing, which gives the order across elements and the camera
    // rectangle the layer passed.
    void RenderGUIElement(const Rectf& cameraRect) override
    {
        drawn.push_back(this);
        lastCameraRect = cameraRect;
    }
    // Keeps the camera rectangle as well, so lastCameraRect shows the latest call of either kind,
    // be it a drawing or a hit test.
    Rectf GetScreenRect(const Rectf& cameraRect) override
    {
        lastCameraRect = cameraRect;
        return rect;
    }

    Rectf rect;
    Rectf lastCameraRect;
    // Static, so that one list keeps the order across elements. It holds plain pointers and
    // doesn't own the elements.
    static inline std::vector<FixedRectElement*> drawn;
};
// Initialized at program start, so the class is registered before a test asks CreateGameObject for
// it by name.
const int kFixedRectElementRegistered = AddTestClass<FixedRectElement>();

class GUILayerTest : public CameraTest
{
protected:
    GUILayerTest() : camera(MakeCamera())
    {
        std::string error;
        layer = static_cast<GUILayer*>(AddComponent(*camera.GetGameObject(), GUILayer::kClassID, nullptr, &error));
        EXPECT_EQ(error, "");
        FixedRectElement::drawn.clear();
    }
    ~GUILayerTest() override
    {
        for (GameObject* gameObject : m_Elements)
            DestroyObjectImmediately(gameObject);
        // Leaves the registry without the elements for the next test.
        layer->RenderGUILayer();
    }

    // The z of the position is the element's depth. The default rectangle covers the whole 320 x
    // 480 window, so hits differ by depth and layer unless a test passes its own rectangle.
    FixedRectElement& MakeElement(float z, const Rectf& rect = Rectf(0, 0, 320, 480), int gameObjectLayer = 0)
    {
        GameObject& gameObject = CreateGameObject("Element", {"Transform", "FixedRectElement"});
        m_Elements.push_back(&gameObject);
        gameObject.SetLayer(gameObjectLayer);
        gameObject.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.5f, 0.5f, z));
        auto& element = *gameObject.QueryComponent<FixedRectElement>();
        element.rect = rect;
        return element;
    }
    GUIElement* HitAt(float x, float y) { return layer->HitTest(Vector3f(x, y, 0)); }

    Camera& camera;
    GUILayer* layer = nullptr;

private:
    std::vector<GameObject*> m_Elements;
};

TEST_F(GUILayerTest, TheGreatestDepthIsDrawnLastAndHit)
{
    // The element in front is made first, so an order by creation would give the opposite of the
    // expected list.
    FixedRectElement& front = MakeElement(2.0f);
    FixedRectElement& back = MakeElement(1.0f);
    layer->RenderGUILayer();
    EXPECT_EQ(FixedRectElement::drawn, (std::vector<FixedRectElement*>{&back, &front}));
    EXPECT_EQ(back.lastCameraRect, camera.GetScreenViewportRect());
    EXPECT_EQ(HitAt(10, 10), &front);
}

TEST_F(GUILayerTest, AmongEqualDepthsTheLowestInstanceIDIsHit)
{
    FixedRectElement& a = MakeElement(1.0f);
    FixedRectElement& b = MakeElement(1.0f);
    layer->RenderGUILayer();
    // The test doesn't assume which of the two was given the lower ID, and picks the expected
    // element by comparing them.
    GUIElement* lower = a.GetInstanceID() < b.GetInstanceID() ? static_cast<GUIElement*>(&a) : &b;
    EXPECT_EQ(HitAt(10, 10), lower);
}

TEST_F(GUILayerTest, LayerTwoIsDrawnButNeverHitAndLayersOutsideTheMaskAreNeither)
{
    FixedRectElement& ignored = MakeElement(3.0f, Rectf(0, 0, 320, 480), 2);
    // At depth 4 this would be drawn last and hit first if the culling mask were not applied.
    FixedRectElement& masked = MakeElement(4.0f, Rectf(0, 0, 320, 480), 5);
    FixedRectElement& plain = MakeElement(1.0f);
    camera.SetCullingMask(~(1u << 5));
    layer->RenderGUILayer();
    // The element on layer 2 is drawn over the plain one, yet the hit passes through it to the
    // plain one below.
    EXPECT_EQ(FixedRectElement::drawn, (std::vector<FixedRectElement*>{&plain, &ignored}));
    EXPECT_EQ(HitAt(10, 10), &plain);
    (void)masked;
}

TEST_F(GUILayerTest, HitsAreTestedInWindowPixelsInsideTheViewportOnly)
{
    // The camera covers the left half of the 320 x 480 window.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    FixedRectElement& element = MakeElement(1.0f, Rectf(190, 0, 20, 480));
    layer->RenderGUILayer();
    // Screen x 100 is viewport 0.625, window point 200.
    EXPECT_EQ(HitAt(100, 10), &element);
    EXPECT_EQ(element.lastCameraRect, Rectf(0, 0, 160, 480));
    // Screen x 90 is 90 / 160 = 0.5625 of the viewport, window point 180, left of the rectangle's
    // start at 190.
    EXPECT_EQ(HitAt(90, 10), nullptr);
    // Outside the viewport nothing is hit, whatever the rectangles say.
    element.rect = Rectf(-1000, -1000, 3000, 3000);
    // The viewport spans x 0 to 160 and y 0 to 480 with its right and top borders excluded, so 160
    // and 480 already miss.
    EXPECT_EQ(HitAt(160, 10), nullptr);
    EXPECT_EQ(HitAt(-1, 10), nullptr);
    EXPECT_EQ(HitAt(10, 480), nullptr);
}

TEST_F(GUILayerTest, JoinsAndLeavesTakeEffectAtTheNextDrawingInOrder)
{
    FixedRectElement& element = MakeElement(1.0f);
    EXPECT_EQ(HitAt(10, 10), nullptr) << "not drawn yet";
    layer->RenderGUILayer();
    EXPECT_EQ(HitAt(10, 10), &element);

    // Disabling only queues the leave; the list used for hits changes with the next drawing.
    element.SetEnabled(false);
    EXPECT_EQ(HitAt(10, 10), &element) << "seen as last drawn";
    element.SetEnabled(true);
    layer->RenderGUILayer();
    EXPECT_EQ(HitAt(10, 10), &element) << "disabled and enabled again in one frame";

    // This time a drawing follows the disabling, so the leave is applied and the hit finds
    // nothing.
    element.SetEnabled(false);
    layer->RenderGUILayer();
    EXPECT_EQ(HitAt(10, 10), nullptr);
}

TEST_F(GUILayerTest, ADestroyedElementIsSkippedBeforeItsLeaveIsApplied)
{
    // Made here and not through MakeElement, as the fixture would otherwise destroy it a second
    // time.
    GameObject& doomed = CreateGameObject("Element", {"Transform", "FixedRectElement"});
    doomed.QueryComponent<FixedRectElement>()->rect = Rectf(0, 0, 320, 480);
    layer->RenderGUILayer();
    ASSERT_NE(HitAt(10, 10), nullptr);
    // No drawing follows before the hit test, so the layer may still list the element and has to
    // notice that it is gone.
    DestroyObjectImmediately(&doomed);
    EXPECT_EQ(HitAt(10, 10), nullptr);
    // The first drawing logged the element, so the list is emptied to show that the next one adds
    // nothing.
    FixedRectElement::drawn.clear();
    layer->RenderGUILayer();
    EXPECT_TRUE(FixedRectElement::drawn.empty());
}

TEST(GUIElementHit, LeftAndBottomEdgesAreInsideRightAndTopOutside)
{
    FixedRectElement* element = NewTestObject<FixedRectElement>();
    // Covers x 10 to 40 and y 20 to 60. The lower borders count as inside and the upper ones
    // don't, so two elements side by side can't both be hit on their shared edge.
    element->rect = Rectf(10, 20, 30, 40);
    const struct
    {
        float x, y;
        bool hit;
    } cases[] = {{10, 20, true}, {39.99f, 59.99f, true}, {40, 30, false}, {20, 60, false}, {9.99f, 30, false},
                 {20, 19.99f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(element->HitTest(Vector2f(c.x, c.y), Rectf()), c.hit) << c.x << ", " << c.y;
    DestroySingleObject(element);
}

TEST_F(GUILayerTest, ScriptEntriesUseTheWindowAtItsOriginWithoutACamera)
{
    FixedRectElement& element = MakeElement(1.0f, Rectf(0, 0, 10, 10));
    // The window is moved away from the origin to show that, without a camera, only its size
    // reaches the element: (0, 0, 320, 480), without the 50 and 60.
    manager->SetWindowRect(Rectf(50, 60, 320, 480));
    EXPECT_EQ(GUIElementGetScreenRect(element, nullptr), Rectf(0, 0, 10, 10));
    EXPECT_EQ(element.lastCameraRect, Rectf(0, 0, 320, 480));
    EXPECT_TRUE(GUIElementHitTest(element, Vector2f(5, 5), nullptr));
    // With a camera the element receives that camera's viewport rectangle, here the right half of
    // the window.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    GUIElementGetScreenRect(element, &camera);
    EXPECT_EQ(element.lastCameraRect, camera.GetScreenViewportRect());
}
} // namespace
