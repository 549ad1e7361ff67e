#pragma once

// Draws every pass of every loaded shader once with each keyword variant of
// its program, so the driver compiles them all now rather than at their
// first use; a program shared by passes is drawn once. Writes one console
// line with the counts and the time taken. The keyword set and the device
// matrices are as before afterwards.
void WarmupAllShaders();
