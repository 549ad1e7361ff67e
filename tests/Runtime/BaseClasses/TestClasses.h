#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Concrete classes at class IDs the engine leaves free. TestDerivedObject (19)
// has a base with a higher ID (22), so its register function runs first.
class TestBaseObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 22;
    static constexpr const char* kClassName = "TestBaseObject";
    static constexpr bool kIsAbstract = false;

    TestBaseObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
};

class TestDerivedObject : public TestBaseObject
{
public:
    using Super = TestBaseObject;
    static constexpr int kClassID = 19;
    static constexpr const char* kClassName = "TestDerivedObject";
    static constexpr bool kIsAbstract = false;

    TestDerivedObject(MemLabelId label, ObjectCreationMode mode) : TestBaseObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
};

// A bare manager under the time manager's class ID and name, for the manager
// table's tests, which need no clocks.
class TestTimeManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 5;
    static constexpr const char* kClassName = "TimeManager";
    static constexpr bool kIsAbstract = false;

    TestTimeManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
};

inline const int kTestBaseObjectRegistered = AddTestClass<TestBaseObject>();
inline const int kTestDerivedObjectRegistered = AddTestClass<TestDerivedObject>();
