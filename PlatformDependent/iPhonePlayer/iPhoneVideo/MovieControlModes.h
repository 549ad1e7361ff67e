#pragma once

// What each of the script's movie control modes (0 to 3) shows on the two
// movie players.
struct MovieControls
{
    int controlStyle;
    int olderControlMode;
    bool cancelOnTouch;
};

// A mode outside 0 to 3, which scripts can pass, becomes 0, with a log line.
int ValidMovieControlMode(int controlMode);
// The row of a valid mode; any other mode reads row 0.
const MovieControls& MovieControlsFor(int controlMode);
