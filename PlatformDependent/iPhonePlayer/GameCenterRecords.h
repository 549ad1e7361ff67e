#pragma once

#include <string>
#include <vector>

#include "Frameworks/games/Achievement.h"
#include "Frameworks/games/Score.h"
#include "Runtime/Mono/MonoIncludes.h"

// The records scripts receive, filled field by field in the order the
// managed record types declare them. Call with the thread able to call scripts.

// A boxed score record: category, value, date (whole seconds since 1970),
// formatted value, player identifier, rank.
MonoObject* MakeScoreRecord(const games::Score& score);
MonoArray* MakeScoreRecords(const std::vector<games::Score>& scores);

// Identifier, percent complete, completed (1 or 0), hidden (1 or 0), last
// reported date (whole seconds since 1970).
MonoArray* MakeAchievementRecords(const std::vector<games::Achievement>& achievements);
// Identifier, title, image (null), achieved and unachieved descriptions,
// hidden (1 or 0), points.
MonoObject* MakeAchievementDescriptionRecord(const games::AchievementDescription& description);

// Alias, player identifier, is friend (1 or 0), image (the texture's wrapper, or null).
MonoObject* MakeUserProfileRecord(const std::string& alias, const std::string& playerID, bool isFriend,
                                  MonoObject* image);
