#pragma once

#include <string>

// Keeps what the screen showed while the engine ran: every K-th presented
// frame, the whole main window (the character under the overlay), as
// DIR/frame_0001.png, frame_0002.png ..., each listed in DIR/index.txt as
// "frame_NNNN.png <presented frame number> <main run loop's clock time>".
// The first presented frame is written, then every K-th after it.
// False with a message in error when the folder cannot be written.
bool StartFrameWriter(const std::string& folder, int every, std::string& error);
void StopFrameWriter();
