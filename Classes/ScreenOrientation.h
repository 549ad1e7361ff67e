#pragma once

class EAGLView;

// Once per frame, after the engine's frame: turns the GL view to the
// orientation the engine requests (1 to 4), rebuilding the surface between
// portrait and landscape; 5 only asks the system to rotate, once after the
// allowed orientations changed. Anything else is ignored.
void ApplyScreenOrientation(EAGLView& view);
// The window turned (the user turned the device) and the GL view has the
// turned bounds already: the engine takes the orientation (1 to 4), with the
// surface rebuilt between portrait and landscape.
void ApplyInterfaceTurn(EAGLView& view, int orientation);
// The orientation last applied, 1 (portrait) at first.
int GetAppliedOrientation();
// Portrait applied, no attempt asked, no unknown request reported yet.
void ResetScreenOrientationState();

// Set when the allowed orientations change.
void RequestAutorotationAttempt();
bool IsAutorotationAttemptRequested();
