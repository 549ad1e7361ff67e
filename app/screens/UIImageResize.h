#pragma once
// A picture redrawn at another size. Nothing uses it today.

#include "Frameworks/ui/Image.h"

#include <memory>

namespace quorva {

// The picture drawn into a new picture of that size (nothing for no picture
// or an empty size).
std::shared_ptr<ui::Image> resize(const ui::Image& image, ui::Size size);

}  // namespace quorva
