#pragma once

#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class Material;
class Object;
class RenderTexture;

// Renders an effect from source into destination for the object that owns it.
using ImageFilterCallback = void (*)(Object* object, RenderTexture* source, RenderTexture* destination);

// One full-screen effect of a camera, usually a script's OnRenderImage.
struct ImageFilter
{
    Object* object = nullptr;
    ImageFilterCallback callback = nullptr;
    // Turns an HDR picture into a low dynamic range one.
    bool transformsToLDR = false;
    // Runs right after the opaque geometry, before transparent objects.
    bool opaque = false;
};

// A camera's two chains of image filters and the intermediate textures they
// run through during one camera render.
class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Each chain keeps the order of its filters' components on the game object.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasImageFilters() const { return !m_OpaqueFilters.empty() || !m_Filters.empty(); }
    const dynamic_array<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const dynamic_array<ImageFilter>& GetFilters() const { return m_Filters; }

    RenderTexture* GetFirstTexture() const { return m_FirstTexture; }
    RenderTexture* GetSecondTexture() const { return m_SecondTexture; }
    RenderTexture* GetFinalTarget() const { return m_FinalTarget; }
    // Where the picture is after the opaque chain.
    RenderTexture* GetTargetTexture(bool mode, bool useIntermediate) const;

    // Takes the intermediate textures the camera renders into.
    void Prepare(bool mode, bool hdr);
    // Runs the opaque chain or the one after everything; the latter gives the
    // intermediate textures back.
    void DoRender(RenderTexture* target, bool mode, bool opaqueOnly, bool active, bool hdr);

private:
    RenderTexture* ReplaceWithLDRTexture(RenderTexture* current, bool linear);
    void ReleaseFilterTexture(RenderTexture* texture);

    dynamic_array<ImageFilter> m_OpaqueFilters;
    dynamic_array<ImageFilter> m_Filters;
    RenderTexture* m_FirstTexture = nullptr;
    RenderTexture* m_SecondTexture = nullptr;
    RenderTexture* m_FinalTarget = nullptr;
};

// A pool texture of the current camera's size; withDepth adds a depth buffer.
RenderTexture* GetFilterTexture(bool withDepth, bool hdr, bool linear);

// Runs a camera's filters over what it has drawn so far: after the opaque
// geometry (opaqueOnly) or after the whole scene.
void RenderImageFilters(Camera& camera, ImageFilters& filters, RenderTexture* target, bool opaqueOnly);

// Makes destination (null: the back buffer) the target of a blit. The last
// effect of a running chain keeps the chain's depth buffer.
void SetRenderTargetForBlit(RenderTexture* destination, unsigned flags);
// Copies source to destination with the blit-copy material.
void Blit(RenderTexture* source, RenderTexture* destination);
// Draws a full-screen quad with the material's pass (-1: every pass) reading
// source as _MainTex.
void BlitMaterial(RenderTexture* source, RenderTexture* destination, Material& material, int pass,
                  bool setTarget);
// uMax and vMax are the texture coordinates of the far corners; flipped puts
// v = vMax at the bottom.
void DrawFullScreenQuad(bool flipped, float uMax, float vMax);
// Each pass draws the quad with one texture unit per offset (in source
// pixels), up to the device's texture units.
void BlitMultiTap(RenderTexture* source, RenderTexture* destination, Material& material, const Vector2f* offsets,
                  int offsetCount);

// Forgets the blit-copy material and the once-per-run error (shut-down, tests).
void CleanupImageFilters();
