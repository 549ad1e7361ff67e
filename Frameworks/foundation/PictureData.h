#pragma once
// Whether downloaded bytes open like a picture the views can decode, so a
// web page or an error body is never handed to a decoder as a picture.

#include "Frameworks/foundation/Value.h"

namespace foundation {

bool isPictureData(const Data& data);

}  // namespace foundation
