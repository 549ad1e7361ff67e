/*
 * Fixture that makes GUISkin objects through the engine's own path and clears them up after the
 * test. NewSkin first loads and registers a script that names the skin's class, then creates the
 * scriptable object from that class. Each call registers a script of its own, and TearDown
 * destroys the skins and scripts recorded on the way.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"

// Skins are the engine's scriptable objects: each one has its native side.
class GUISkinTest : public MonoBehaviourTest
{
protected:
    MonoObject* NewSkin()
    {
        // Stands in for a script stored on disk. The values must follow the order in which
        // MonoScript reads them, so a change to its layout has to be made here too.
        std::vector<std::uint8_t> bytes;
        AppendStreamedString(bytes, "GUISkin.cs");
        AppendStreamedCount(bytes, 0);
        AppendStreamedCount(bytes, 0);
        AppendStreamedString(bytes, "GUISkin");
        AppendStreamedString(bytes, "MirunEngine");
        AppendStreamedString(bytes, "MirunEngine.dll");
        bytes.push_back(0);
        MonoScript* script = NewTestObject<MonoScript>();
        ReadObjectBytes(*script, bytes);
        script->FinishLoad(kDidLoadFromDisk);
        m_Scripts.push_back(script);
        GetTestMonoManager().AddScript(*script);
        MonoObject* skin = CreateScriptableObjectFromType(GetTestMonoManager().GetEngineClass("GUISkin"));
        // Remembers the native side by ID, not by pointer, so that TearDown can tell whether it
        // still exists.
        if (Object* native = GetNativeObjectOfManaged(&skin))
            m_Skins.push_back(native->GetInstanceID());
        return skin;
    }
    void TearDown() override
    {
        // A test may have destroyed its skin already.
        for (int instanceID : m_Skins)
            if (Object* skin = ResolveObjectReference(instanceID))
                DestroyObjectLocked(skin);
        // Scripts go after the skins made from their class, and both go before the base fixture's
        // own teardown.
        for (MonoScript* script : m_Scripts)
            DestroyObjectLocked(script);
        MonoBehaviourTest::TearDown();
    }

private:
    std::vector<MonoScript*> m_Scripts;
    std::vector<int> m_Skins;
};
