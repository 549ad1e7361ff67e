/*
 * Turns a file's bytes into an engine object, choosing the kind by the file's extension and not by
 * its content. A picture must then also pass its decoder, and a failure leaves no object behind,
 * only the message in error.
 */
#include "tools/datafolder/ResourceFile.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/TextAsset.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
template <class T> T* NewAsset()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

Object* MakeTexture(const std::string& bytes, bool jpeg, std::string& error)
{
    auto* texture = NewAsset<Texture2D>();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const bool decoded =
        jpeg ? LoadJPEGIntoTexture(*texture, data, bytes.size()) : LoadPNGIntoTexture(*texture, data, bytes.size());
    if (decoded)
        return texture;
    // The decoders fill an existing texture, so it is made before the outcome is known and has to
    // be destroyed on failure.
    DestroyObjectLocked(texture);
    error = jpeg ? "not a JPEG picture" : "not a PNG picture";
    return nullptr;
}
} // namespace

Object* MakeResourceFromFile(const std::string& path, std::string& error)
{
    std::string bytes;
    if (!ReadFileToBuffer(bytes, path))
    {
        error = "cannot read " + path;
        return nullptr;
    }
    std::string extension = GetPathNameExtension(path);
    // Lower case first, so that "Sky.PNG" is decoded as a picture and not stored as text.
    std::transform(extension.begin(), extension.end(), extension.begin(), ToLower);
    Object* asset = nullptr;
    if (extension == "png" || extension == "jpg" || extension == "jpeg")
        asset = MakeTexture(bytes, extension != "png", error);
    else
    {
        auto* text = NewAsset<TextAsset>();
        text->SetScript(bytes, true);
        asset = text;
    }
    // MakeTexture returns null for a picture it could not decode; error is set by then.
    if (asset != nullptr)
        asset->SetName(DeletePathNameExtension(GetLastPathNameComponent(path)).c_str());
    return asset;
}
