#pragma once

// The shell's answers to the engine: window, GL view and context, presenting
// the main surface, resolving it into render textures, the rotation attempt
// and the movie flag.
void InstallAppShell();
void UninstallAppShell();
// What the movie player last reported; kept for the shell, read by nothing yet.
bool IsMoviePresented();
