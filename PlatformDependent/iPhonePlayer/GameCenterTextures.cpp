/*
 * Turns a game centre photo into an engine texture, or makes a blank one when no photo came.
 * TakeGameCenterPhoto logs the answer on the calling thread, then posts a task to the main loop,
 * which makes one texture and passes it to the callback. The two public makers differ only in size
 * and in whether a PNG is loaded afterwards.
 */
#include "PlatformDependent/iPhonePlayer/GameCenterTextures.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/games/GameImage.h"
#include "Runtime/Graphics/CreateTexture2DObject.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Console.h"

namespace
{
constexpr int kAwakeFromCode = 4;
constexpr int kPlaceholderSize = 76;
// The game centre's error for a player without a photo.
constexpr int kNoPhotoCode = 3;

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

void TakeGameCenterPhoto(std::shared_ptr<games::GameImage> photo, const std::optional<games::GameKitError>& error,
                         std::function<void(Texture2D*)> use)
{
    // An error doesn't end the function, because the callback must still get a texture. A photo
    // can come along with an error: both are logged then, and the photo is used.
    if (error)
    {
        ConsolePrintf("Failed to download image: %s\n", error->description.c_str());
        if (error->domain == games::kGameKitErrorDomain && error->code == kNoPhotoCode)
            ConsolePrintf("The user probably does not have a profile photo set up\n");
    }
    if (photo)
        ConsolePrintf("Using cached image\n");
    foundation::RunLoop::postToMain([photo = std::move(photo), use = std::move(use)] {
        use(photo ? MakeGameCenterTexture(*photo) : MakeGameCenterPlaceholder());
    });
}
