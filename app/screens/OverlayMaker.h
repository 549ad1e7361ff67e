#pragma once
// Lets the app delegate make the character overlay: the iPad's on the iPad
// idiom, otherwise the phone's from the nib chosen for the screen's height.

namespace quorva {

void installOverlayMaker();

}  // namespace quorva
