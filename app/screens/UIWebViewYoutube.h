#pragma once
// The page that embeds a video player of a given size. There is no web view
// here, so the page is built as text. Nothing uses it today.

#include "Frameworks/ui/Geometry.h"

#include <string>

namespace quorva {

// A body without margins holding one embed element with the id "yt", the
// address as its source and the frame's whole width and height. The address
// is escaped, so it cannot end the attribute and add markup.
std::string embedYoutubePlayer(const std::string& url, ui::Rect frame);

}  // namespace quorva
