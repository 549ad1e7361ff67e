#pragma once

#include <cstddef>

#include "Runtime/Mono/MonoIncludes.h"

// MirunEngine.AssetBundleRequest: the operation of its base class, then the
// bundle, name and type its asset is loaded with.
struct ManagedAssetBundleRequestMirror
{
    MonoObject header;
    void* operation;
    MonoObject* assetBundle;
    MonoString* path;
    MonoReflectionType* type;
};
static_assert(offsetof(ManagedAssetBundleRequestMirror, assetBundle) == 24);
static_assert(offsetof(ManagedAssetBundleRequestMirror, path) == 32);
static_assert(offsetof(ManagedAssetBundleRequestMirror, type) == 40);
