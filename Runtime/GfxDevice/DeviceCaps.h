#pragma once

#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Texture formats a caps table covers (the texture format numbers).
constexpr int kTexFormatTableSize = 41;

// What the graphics device can do: built with conservative defaults at engine
// start, filled by the device when it is made, read everywhere.
struct DeviceCaps
{
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string driverVersionString;
    int vendorID = 0;
    int rendererID = 0;
    int shaderCaps = 5;
    int videoMemoryMB = 16;

    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxTexCoords = 1;
    int maxTexUnits = 1;
    int maxTextureSize = 256;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;

    bool hasVertexPrograms = false;
    bool supportsShadows = false;
    bool hasDecompressTexturesOnLoad = false;
    bool hasRenderTargetMipmaps = false;

    bool supportsTextureFormat[kTexFormatTableSize] = {};
    bool supportsRenderTextureFormat[kRTFormatCount] = {};

    bool hasCubeMaps = false;
    bool has3DTextures = false;
    int npotSupport = 0;
    bool hasSRGBReadWrite = false;

    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasNativeDepthTexture = false;
    bool hasDepthTextures = false;
    bool hasTwoSidedStencil = false;

    bool hasVertexArrayObjects = false;
    bool has24DepthForFBO = false;
    bool isPvrGpu = false;
    bool forceOpaqueClear = false;

    // Passes without GPU programs can run; both devices keep it (ES 2.0
    // draws them with programs it writes for the fixed-function state).
    bool hasFixedFunction = true;

    // Lightmapped vertex-lit objects draw the passes for RGBM-encoded
    // lightmaps (with more than two texture units); neither ES device does.
    bool hasRGBMLightmapPasses = false;

    bool hasBlendSrcDstColor = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendOps = false;

    bool mustStayWindowed = false;

    DeviceCaps();
};

// The one capabilities record of the run.
DeviceCaps& GetGraphicsCaps();

// A phone's graphics memory, guessed from its physical memory in megabytes.
int EstimateGraphicsMemoryMB(int physicalMB);
