/*
 * Runs the managed methods of GUIElementCases on screen texts, textures, layers, fonts and text
 * meshes built in C++, then checks native fields where C# should have changed them. The fixture
 * makes a font and a material and serves them as built-in resources, so a lookup of the defaults
 * succeeds. Game objects created through Make are remembered and destroyed in TearDown, ahead of
 * the font and material they may use. Some tests hand over managed twins whose native objects are
 * already gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Filters/Misc/HandMadeFont.h"
#include "tests/Runtime/Filters/Misc/ScopedGlyphRasterizer.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// The built-in resources hold the default font and its material.
class FontResources final : public BuiltinResourceAccess
{
public:
    FontResources(Font& font, Material& material) : m_Font(font), m_Material(material)
    {
        SetBuiltinResourceAccess(this);
    }
    ~FontResources() override { SetBuiltinResourceAccess(nullptr); }

    // Name and class ID must agree, so asking for "Arial.ttf" as a material yields null.
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        if (std::strcmp(name, "Arial.ttf") == 0 && classID == Font::kClassID)
            return &m_Font;
        if (std::strcmp(name, "Font.mat") == 0 && classID == Material::kClassID)
            return &m_Material;
        return nullptr;
    }

private:
    // References only: the fixture owns both objects and must keep them alive for as long as this
    // one is registered.
    Font& m_Font;
    Material& m_Material;
};
} // namespace

// The screen element, font and text mesh bindings from C#, with a built-in
// "Arial.ttf" (the hand-made font) and "Font.mat".
class GUIElementBindingTest : public RenderingBindingTest
{
protected:
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        m_Font = &MakeHandMadeFont();
        m_Font->SetName("Arial.ttf");
        m_Material = NewTestObject<Material>();
        m_Material->SetName("Font.mat");
        // Built last, because it binds to the two objects made above and registers itself at once.
        m_Resources = std::make_unique<FontResources>(*m_Font, *m_Material);
    }
    // Undoes SetUp from the users down to what they use: first the game objects, then the resource
    // access, and only then the font and material that the access hands out.
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediately(gameObject);
        // Leaves the element registry without this test's elements.
        GUIElementRegistry::Get()->ApplyPendingChanges();
        m_Resources.reset();
        DestroySingleObject(m_Material);
        DestroyObjectLocked(m_Font);
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("GUIElementCases", method, arguments);
    }
    // Creates a game object that TearDown will destroy and returns its T. The component list must
    // name T, since the result of the query is dereferenced at once.
    template <class T>
    T& Make(const char* name, std::initializer_list<const char*> components)
    {
        GameObject& gameObject = CreateGameObject(name, components);
        m_GameObjects.push_back(&gameObject);
        return *gameObject.QueryComponent<T>();
    }
    // A font that existed and is gone, for the by-ID setters.
    static MonoObject* DestroyedFont()
    {
        auto* font = NewTestObject<Font>();
        // Taken while the font still exists, because there is nothing to wrap afterwards. The
        // managed object then stays behind without its native one.
        MonoObject* twin = WrapNativeObject(font);
        DestroySingleObject(font);
        return twin;
    }

    Font* m_Font = nullptr;
    Material* m_Material = nullptr;

private:
    std::unique_ptr<FontResources> m_Resources;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(GUIElementBindingTest, TextReadsTheDefaultFontAndAMaterialCopyOfItsOwn)
{
    GUIText& text = Make<GUIText>("Text", {"Transform", "GUIText"});
    MonoObject* destroyed = DestroyedFont();
    EXPECT_EQ(Run("TextFontsAndMaterials", {WrapNativeObject(&text), destroyed}), "");
    // The copy was stored, then cleared by the null set.
    EXPECT_EQ(text.GetMaterial(), nullptr);
    // Read from the native component, which shows that the values set in C# arrived there.
    EXPECT_EQ(text.GetAnchor(), 8);
    EXPECT_EQ(text.GetPixelOffset(), Vector2f(2, -3));
}

TEST_F(GUIElementBindingTest, TheNearestElementInsideTheViewportIsHit)
{
    GUILayer& layer = Make<GUILayer>("Camera", {"Transform", "Camera", "GUILayer"});
    Camera& camera = *layer.GetGameObject()->QueryComponent<Camera>();
    // The viewport covers the whole screen, so elements at the centre lie inside it.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    GUITexture& back = Make<GUITexture>("Back", {"Transform", "GUITexture"});
    GUITexture& front = Make<GUITexture>("Front", {"Transform", "GUITexture"});
    // Both elements sit at 0.5, 0.5 and differ only in z, 1 against 2, so depth alone decides
    // which one is hit.
    back.GetGameObject()->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.5f, 0.5f, 1.0f));
    front.GetGameObject()->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.5f, 0.5f, 2.0f));
    // New elements wait as pending changes; without this step the layer would not find them in the
    // registry.
    GUIElementRegistry::Get()->ApplyPendingChanges();
    EXPECT_EQ(Run("HitTests", {WrapNativeObject(&layer), WrapNativeObject(&back), WrapNativeObject(&front),
                               WrapNativeObject(&camera)}),
              "");
}

TEST_F(GUIElementBindingTest, ATextureSetToNullKeepsItsInsetAndColour)
{
    GUITexture& texture = Make<GUITexture>("Picture", {"Transform", "GUITexture"});
    auto* image = NewTestObject<Texture2D>();
    image->InitTexture(4, 4, 1, 0, 1);
    EXPECT_EQ(Run("TextureKeepsInsetAndColour", {WrapNativeObject(&texture), WrapNativeObject(image)}), "");
    // Destroyed by hand, because TearDown only knows the game objects that came from Make.
    DestroySingleObject(image);
}

TEST_F(GUIElementBindingTest, FontNamesOnlyForDynamicFonts)
{
    LogCapture log;
    EXPECT_EQ(Run("FontsByID", {WrapNativeObject(m_Font), WrapNativeObject(m_Material)}), "");
    // The hand-made font is not dynamic, so setting its names logs this message and leaves the
    // list empty.
    EXPECT_TRUE(log.Contains("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(m_Font->GetFontNames().empty());

    // In place before the dynamic font is made and still there when it is destroyed, as it lasts
    // to the end of the scope.
    ScopedGlyphRasterizer rasterizer(nullptr);
    auto* dynamic = NewTestObject<Font>();
    dynamic->Reset();
    // This convert case is what makes the font dynamic, so its names can be set where those of the
    // hand-made font could not.
    dynamic->SetConvertCase(Font::kDynamicFont);
    EXPECT_EQ(Run("DynamicFontNames", {WrapNativeObject(dynamic)}), "");
    DestroySingleObject(dynamic);
}

TEST_F(GUIElementBindingTest, TextMeshSettersRebuildOnlyOnChange)
{
    TextMesh& mesh = Make<TextMesh>("Words", {"Transform", "TextMesh"});
    mesh.SetFont(m_Font);
    mesh.SetText("a");
    // The x of the second vertex serves as a probe for the glyph's width. The buffer is sized
    // before the copy, and at() throws if the mesh has fewer than two vertices.
    const auto secondX = [&mesh] {
        std::vector<Vector3f> positions(mesh.GetMesh()->GetVertexCount());
        mesh.GetMesh()->GetVertices(positions.data());
        return positions.at(1).x;
    };
    const float before = secondX();
    // A wider 'a' shows in the mesh only once it is rebuilt.
    CharacterInfo wide;
    wide.index = 'a';
    wide.vert = Rectf(0, 0, 20, -12);
    wide.width = 10;
    // Changes the font without telling the mesh. If setting an equal character size rebuilt it,
    // the probe would move; an unchanged value proves that the setter returned early.
    m_Font->InsertCharacterInfo(wide);
    ASSERT_EQ(Run("SameCharacterSize", {WrapNativeObject(&mesh)}), "");
    EXPECT_EQ(secondX(), before);

    EXPECT_EQ(Run("TextMeshFields", {WrapNativeObject(&mesh), DestroyedFont()}), "");
    EXPECT_EQ(mesh.GetAnchor(), 4);
    EXPECT_EQ(mesh.GetMesh()->GetVertexCount(), 8);
}

TEST_F(GUIElementBindingTest, DestroyedReceiversRaise)
{
    // Takes the component's twin first and then destroys the whole game object, leaving a receiver
    // without its native side. It avoids Make, which would have TearDown destroy the same object a
    // second time.
    const auto twinOf = [](const char* name, std::initializer_list<const char*> components, int classID) {
        GameObject& gameObject = CreateGameObject(name, components);
        MonoObject* twin = WrapNativeObject(gameObject.GetComponentExact(classID));
        DestroyObjectImmediately(&gameObject);
        return twin;
    };
    MonoObject* text = twinOf("Text", {"Transform", "GUIText"}, GUIText::kClassID);
    MonoObject* mesh = twinOf("Words", {"Transform", "TextMesh"}, TextMesh::kClassID);
    MonoObject* layer = twinOf("Camera", {"Transform", "Camera", "GUILayer"}, GUILayer::kClassID);
    // The arguments go by position, so their order has to follow the parameters of the managed
    // method.
    EXPECT_EQ(Run("DestroyedReceiversRaise", {text, mesh, DestroyedFont(), layer}), "");
}
