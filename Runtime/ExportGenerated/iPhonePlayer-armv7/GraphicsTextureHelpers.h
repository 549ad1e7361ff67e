#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

class Texture2D;

// What the graphics unit's texture files share.

// 1 at start; cleared once a downloaded image came without cross-domain
// permission, after which scripts may no longer read the screen back.
extern unsigned char ScreenReadAllowed;

// Raises MirunException naming the texture when scripts may not touch its
// memory.
void RequireReadable(const Texture2D& texture);

// The engine-wide texture settings, which both Texture and QualitySettings
// give scripts. Anisotropic mode: 0 off (level 1), 1 per texture (1 to 16),
// 2 forced (9 to 16).
inline int GetGlobalAnisotropicFiltering()
{
    return Texture::GetAnisoMode();
}
inline void SetGlobalAnisotropicFiltering(int mode)
{
    Texture::SetGlobalAnisoLimits(mode);
}
inline int GetGlobalMasterTextureLimit()
{
    return Texture::GetMasterTextureLimit();
}
inline void SetGlobalMasterTextureLimit(int limit)
{
    Texture::SetMasterTextureLimit(limit, true);
}

// A side of a mip level: the shift is the level's low 8 bits, at most 31.
inline int MipLevelSide(int side, int mipLevel)
{
    return std::max(1, side >> std::min(mipLevel & 0xFF, 31));
}

// A new array of one of the common value classes (colours, rectangles, bytes).
inline MonoArray* NewArray(std::size_t classIndex, std::size_t count)
{
    return mono_array_new(mono_domain_get(), GetCommonScriptingClass(classIndex), count);
}

// The length and elements of a value array; a null array counts as empty.
template <class Element>
std::pair<int, const Element*> ArrayContents(MonoArray* array)
{
    if (array == nullptr)
        return {0, nullptr};
    return {static_cast<int>(mono_array_length(array)), ManagedArrayElements<Element>(array)};
}

// A new texture bound to the managed object under construction, set up by
// init; when init refuses, the texture goes and MirunException is raised.
template <class TextureClass, class Init>
TextureClass& CreateScriptTexture(MonoObject* self, Init init)
{
    auto* texture = static_cast<TextureClass*>(CreateObjectOfClass<TextureClass>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    if (!init(*texture))
    {
        DestroySingleObject(texture);
        RaiseMirunException("Failed to create texture because of invalid parameters.");
    }
    BindManagedWrapper(self, *texture);
    texture->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return *texture;
}
