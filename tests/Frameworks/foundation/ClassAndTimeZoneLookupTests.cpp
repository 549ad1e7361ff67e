/*
 * Registers a class name, finds it and removes it again, and checks that a zone name comes back
 * unchanged when it is known and as nullopt when it is not.
 */
#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/TimeZoneLookup.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(ClassLookup, FindsRegisteredNamesUntilRemoved) {
    EXPECT_FALSE(classNamed("QVTestOnlyClass"));
    registerClassName("QVTestOnlyClass");
    EXPECT_TRUE(classNamed("QVTestOnlyClass"));
    removeClassName("QVTestOnlyClass");
    EXPECT_FALSE(classNamed("QVTestOnlyClass"));
}

TEST(TimeZoneLookup, KnowsOnlyTheZoneDataNames) {
    EXPECT_EQ(knownTimeZoneNamed("Europe/Paris"), "Europe/Paris");
    EXPECT_EQ(knownTimeZoneNamed("UTC"), "UTC");
    EXPECT_EQ(knownTimeZoneNamed("Nowhere/Land"), std::nullopt);
    EXPECT_EQ(knownTimeZoneNamed(""), std::nullopt);
}
