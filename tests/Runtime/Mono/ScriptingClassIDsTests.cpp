/*
 * Checks the mapping from a managed class to a native class ID, where scripts take the ID of the
 * engine class they derive from.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingClassIDs.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"

TEST(ScriptingClassToClassID, EngineClassesByNameOthersLikeTheirBase)
{
    MonoManager& manager = GetTestMonoManager();
    EXPECT_EQ(ScriptingClassToClassID(manager.GetEngineClass("Transform")), StringToClassID("Transform"));
    EXPECT_EQ(ScriptingClassToClassID(manager.GetEngineClass("ScriptableObject")), StringToClassID("MonoBehaviour"));
    EXPECT_EQ(ScriptingClassToClassID(manager.FindClassInAssemblies("Thrower", "")), StringToClassID("MonoBehaviour"));
    // With no engine class to map to, the answer is -1, which also covers null, so callers need no
    // separate null check.
    EXPECT_EQ(ScriptingClassToClassID(manager.FindClassInAssemblies("CallTarget", "")), -1);
    EXPECT_EQ(ScriptingClassToClassID(mono_get_string_class()), -1);
    EXPECT_EQ(ScriptingClassToClassID(nullptr), -1);
}
