#pragma once

#include <cstdint>
#include <vector>

class Object;
class SerializedFileWriter;

// File IDs of the built-in pictures, as the engine's built-in resource table
// names them; the default GUI skin's styles point at the "GameSkin/" ones.
namespace DefaultTextureFileID
{
constexpr std::int32_t kSoftSpot = 10001;
constexpr std::int32_t kEscToExitBack = 10401;
constexpr std::int32_t kEscToExitText = 10402;
constexpr std::int32_t kWarningSign = 10411;
constexpr std::int32_t kBox = 11001;
constexpr std::int32_t kButtonActive = 11002;
constexpr std::int32_t kButtonHover = 11003;
constexpr std::int32_t kButtonOnHover = 11004;
constexpr std::int32_t kButtonOn = 11005;
constexpr std::int32_t kButton = 11006;
constexpr std::int32_t kHorizontalScrollbarThumb = 11007;
constexpr std::int32_t kHorizontalScrollbar = 11008;
constexpr std::int32_t kHorizontalSlider = 11009;
constexpr std::int32_t kSliderThumbActive = 11010;
constexpr std::int32_t kSliderThumb = 11011;
constexpr std::int32_t kSliderThumbHover = 11012;
constexpr std::int32_t kToggleActive = 11013;
constexpr std::int32_t kToggleHover = 11014;
constexpr std::int32_t kToggleOnHover = 11015;
constexpr std::int32_t kToggleOn = 11016;
constexpr std::int32_t kToggleOnActive = 11017;
constexpr std::int32_t kToggle = 11018;
constexpr std::int32_t kVerticalScrollbarThumb = 11019;
constexpr std::int32_t kVerticalScrollbar = 11020;
constexpr std::int32_t kVerticalSlider = 11021;
constexpr std::int32_t kWindowOn = 11022;
constexpr std::int32_t kWindow = 11023;
constexpr std::int32_t kTextField = 11024;
constexpr std::int32_t kTextFieldOn = 11025;
constexpr std::int32_t kTextFieldHover = 11026;
} // namespace DefaultTextureFileID

// The GUI skin's pictures are square, this many pixels a side, with rounded
// corners of this radius: a style's border of that width keeps the corners
// unstretched.
constexpr int kGameSkinPictureSize = 16;
constexpr int kGameSkinCornerRadius = 4;

// Draws the built-in pictures (the spot light's soft cookie, the full-screen
// exit notice, the permission dialog's warning sign and the GUI skin's
// control backgrounds) and adds each under its file ID. The engine must be
// running; the caller destroys the returned objects once the file is written.
std::vector<Object*> AddDefaultTextures(SerializedFileWriter& writer);
