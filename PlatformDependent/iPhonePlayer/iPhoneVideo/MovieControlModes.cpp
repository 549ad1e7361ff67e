/*
 * Maps a script's control mode to the settings of both movie players through a table indexed by
 * the mode.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MovieControlModes.h"

#include <iterator>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Rows 2 and 3 show the same controls and differ only in whether a touch ends the movie.
constexpr MovieControls kMovieControls[] = {
    {2, 0, false},
    {1, 1, false},
    {0, 2, true},
    {0, 2, false},
};

bool IsValid(int controlMode)
{
    return controlMode >= 0 && controlMode < static_cast<int>(std::size(kMovieControls));
}
} // namespace

int ValidMovieControlMode(int controlMode)
{
    if (IsValid(controlMode))
        return controlMode;
    LogConsoleMessageString("Unknown movie control mode " + std::to_string(controlMode) + "; the default is used.", 0,
                            __FILE__, __LINE__, kLogError);
    return 0;
}

const MovieControls& MovieControlsFor(int controlMode)
{
    // Checked again here, so a mode that skipped ValidMovieControlMode can't index past the table.
    return kMovieControls[IsValid(controlMode) ? controlMode : 0];
}
