/*
 * Pins the sound codes of words in a table, where words that sound alike share a code: phone and
 * fone both give fn.
 */
#include "app/dialog/Metaphone.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

TEST(Metaphone, CodesWordsBySound)
{
    // Case makes no difference, as the two spellings of xylophone show, and empty or blank input
    // gives an empty code.
    const std::pair<const char*, const char*> cases[] = {
        {"knight", "nikt"}, {"wrist", "rist"},   {"thumb", "0m"},   {"phone", "fn"},     {"fone", "fn"},
        {"science", "sns"}, {"judge", "jj"},     {"cherry", "xry"}, {"city", "sty"},     {"laugh", "lh"},
        {"nation", "nxn"},  {"kick", "kkk"},     {"kicking", "kknk"}, {"café", "kf"},    {"x", "s"},
        {"xylophone", "ksylfn"}, {"XYLOPHONE", "ksylfn"}, {"aeron", "ern"}, {"whale", "wal"}, {"gnome", "nom"},
        {"lamb", "lm"},     {"ghost", "kst"},    {"sugar", "skr"},  {"shop", "xp"},      {"bella", "bl"},
        {"an na", "an"},    {"", ""},            {"   ", ""},
    };
    for (const auto& [word, code] : cases)
        EXPECT_EQ(Metaphone::metaphone(word), code) << '"' << word << '"';
}

}  // namespace
}  // namespace quorva
