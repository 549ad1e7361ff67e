#pragma once

// Installs the animation component's answers to what network views ask of
// its states; run when the Animation class starts.
void InstallAnimationComponentStates();
void RemoveAnimationComponentStates();
