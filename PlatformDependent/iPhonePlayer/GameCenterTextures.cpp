#include "PlatformDependent/iPhonePlayer/GameCenterTextures.h"

#include "Frameworks/games/GameImage.h"
#include "Runtime/Graphics/CreateTexture2DObject.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr int kAwakeFromCode = 4;
constexpr int kPlaceholderSize = 76;

Texture2D* MakeTexture(int width, int height)
{
    Texture2D* texture = CreateTexture2DObject(kAwakeFromCode, kMemTexture);
    texture->InitTexture(width, height, kTexFormatARGB32, 0, 1);
    return texture;
}
} // namespace

Texture2D* MakeGameCenterPlaceholder()
{
    return MakeTexture(kPlaceholderSize, kPlaceholderSize);
}

Texture2D* MakeGameCenterTexture(const games::GameImage& image)
{
    Texture2D* texture = MakeTexture(image.width(), image.height());
    const foundation::Data& png = image.pngRepresentation();
    LoadImageIntoTexture(*texture, png.data(), png.size(), false);
    return texture;
}
