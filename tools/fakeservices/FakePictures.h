#pragma once
// Pictures the fake services serve, drawn on request as PNGs: a place's photo
// in a colour of its own, a rating bar of whole stars, and a line of text.

#include "tools/fakeservices/FakeServiceReplies.h"

#include <string>

namespace quorva::fakeservices {

// A square photo for the place called name (lower-case words joined by "-"),
// side points wide; the same name always gives the same picture.
FakeReply placePictureReply(const std::string& name, int side);
// A 50 by 10 bar of five stars, the first stars of them lit; 404 outside 0 to 5.
FakeReply ratingPictureReply(int stars);
// The text drawn in black on white, as the knowledge engine draws a section's
// answer; a long text is cut so the picture stays small.
FakeReply captionPictureReply(const std::string& text);

}  // namespace quorva::fakeservices
