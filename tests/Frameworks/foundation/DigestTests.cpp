/*
 * Compares MD5 and SHA-1 hex digests with published values.
 */
#include "Frameworks/foundation/Digest.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(Digest, MatchesKnownValues) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The explicit length of 3 is needed because construction from a plain literal would stop at
    // the NUL.
    EXPECT_EQ(sha1Hex(std::string_view("a\0b", 3)), sha1Hex(std::string("a\0b", 3)));
    EXPECT_NE(sha1Hex(std::string_view("a\0b", 3)), sha1Hex("a"));  // bytes after a NUL count
}
