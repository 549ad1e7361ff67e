/*
 * Prepares the class registry once for the whole test program. Test files queue their
 * registrations during static initialization, and the environment runs them later, after the
 * engine's own classes and before the registry is initialized.
 */
#include "tests/Runtime/Serialize/SerializeTestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/RegisterAllClasses.h"

namespace
{
std::vector<SerializeTestClassRegistration>& TestClassRegistrations()
{
    // Built on first use, so it is ready whichever source file's static initializers run first.
    static std::vector<SerializeTestClassRegistration> registrations;
    return registrations;
}

class SerializeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterAllClasses();
        for (SerializeTestClassRegistration registration : TestClassRegistrations())
            registration();
        InitializeClassRegistry();
    }
};

::testing::Environment* const gSerializeEnvironment = ::testing::AddGlobalTestEnvironment(new SerializeEnvironment);
} // namespace

int AddSerializeTestClassRegistration(SerializeTestClassRegistration registration)
{
    TestClassRegistrations().push_back(registration);
    return static_cast<int>(TestClassRegistrations().size());
}
