#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/managed/ManagedTestHarness.h"
#include "tools/datafolder/DataFolderWriter.h"

namespace
{
constexpr const char* kShowTexture = "Shader \"Show\" { Properties { _MainTex (\"\", 2D) = \"white\" {} "
                                     "_Color (\"\", Color) = (1,1,1,1) } SubShader { Pass { "
                                     "SetTexture [_MainTex] { combine texture } } } }";

std::string BundlePath()
{
    return QUORVA_MONO_TEST_BUNDLE;
}

Texture2D* SolidTexture(const char* name, int width, int height)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
    const std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(width) * height, ColorRGBA32(255, 0, 0, 255));
    texture->SetPixels32(0, pixels.data());
    texture->UpdateImageData();
    texture->SetName(name);
    return texture;
}

// Written as a tool writes it: the material with its texture and shader as
// dependencies, stored in the order stripes, dots, material, shader.
bool WriteResources(const std::string& folder)
{
    Texture2D* stripes = SolidTexture("Stripes", 4, 2);
    Texture2D* dots = SolidTexture("Dots", 2, 2);
    Material* red = Material::CreateWithShaderText(kShowTexture, 0);
    red->SetName("Red");
    red->SetTexture(FastPropertyName("_MainTex").index, stripes);
    Shader* shader = red->GetShader();
    DataFolderContents contents;
    // A player never loads the second slot, the editor's assembly.
    contents.assemblyNames = {"MirunEngine.dll", "MirunEditor.dll", "Assembly-CSharp.dll"};
    contents.resources = {{"Textures/Stripes", stripes, {}},
                          {"Textures/Dots/Small", dots, {}},
                          {"Materials/Red", red, {stripes, shader}}};
    const bool written = WriteDataFolder(folder, contents);
    for (Object* object : std::initializer_list<Object*>{red, shader, dots, stripes})
        DestroyObjectLocked(object);
    return written;
}

// The player's own start-up on the folder, with the scripting runtime on the
// test bundle's assemblies.
bool StartPlayer(const std::string& folder)
{
    StopEngineForTests();
    SetHostFolderQueries(BundlePath, nullptr);
    RegisterScriptModules();
    const std::string managed = BundlePath() + "/Data/Managed";
    if (InitializeScriptingRuntime({managed}, managed) == 0)
        return false;
    SetPlayingFlag(true);
    if (!PlayerInitEngineNoGraphics(folder, folder) || !PlayerInitEngineGraphics())
        return false;
    InstallMonoComponentScriptingHooks();
    InstallMonoRuntimeAccess();
    return true;
}

// What went wrong, one line each; empty when every check held.
std::string LoadResourcesInAPlayer(const std::string& folder)
{
    if (!WriteResources(folder))
        return "the data folder was not written\n";
    if (!StartPlayer(folder))
        return "the player did not start\n";
    std::string problems;
    const auto check = [&problems](bool held, const std::string& what) {
        if (!held)
            problems += what + "\n";
    };
    MonoClass* cases = GetMonoManager()->FindClassInAssemblies("DataFolderResourceCases", "");
    LogCapture log;
    const int stripesID = GetPersistentManager()->GetInstanceIDFromPathAndFileID("resources.assets", 1);
    check(LookUpLoadedObject(stripesID) == nullptr, "the texture was loaded before it was asked for");
    const std::string material = RunManagedCase(cases, "LoadTheMaterial");
    check(material.empty(), material);
    check(LookUpLoadedObject(stripesID) != nullptr, "the material's texture did not come with it");
    const std::string loads = RunManagedCase(cases, "LoadByPathAndType");
    check(loads.empty(), loads);
    for (const std::string& message : log.Messages())
        check(false, "logged: " + message);
    return problems;
}
} // namespace

// Mono starts once per process and the player replaces the test engine, so
// the player runs in a child process of its own; its exit code says whether
// every check held.
TEST(DataFolderResources, AScriptLoadsWhatTheToolStoredByPathAndType)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    quorva::test::TemporaryDirectory folder;
    EXPECT_EXIT(
        {
            const std::string problems = LoadResourcesInAPlayer(folder.path());
            std::fputs(problems.c_str(), stderr);
            // The child ends without unwinding: its own folder goes now.
            std::filesystem::remove_all(folder.path());
            std::_Exit(problems.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
