/*
 * Checks that a new identifier is 32 upper-case hexadecimal digits, without dashes, and differs
 * from the next one.
 */
#include "Frameworks/foundation/Uuid.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(Uuid, IsThirtyTwoUpperCaseHexDigitsAndFresh) {
    const std::string a = uuidHexString();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos) << a;
    EXPECT_EQ(a[12], '4');  // random version
    EXPECT_NE(uuidHexString(), a);
}
