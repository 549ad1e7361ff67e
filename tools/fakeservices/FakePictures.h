#pragma once
// Pictures the fake place services serve, drawn on request as PNGs: a place's
// photo in a colour of its own, and a rating bar of whole stars.

#include "tools/fakeservices/FakeServiceReplies.h"

#include <string>

namespace quorva::fakeservices {

// A square photo for the place called name (lower-case words joined by "-"),
// side points wide; the same name always gives the same picture.
FakeReply placePictureReply(const std::string& name, int side);
// A 50 by 10 bar of five stars, the first stars of them lit; 404 outside 0 to 5.
FakeReply ratingPictureReply(int stars);

}  // namespace quorva::fakeservices
