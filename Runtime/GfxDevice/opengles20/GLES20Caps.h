#pragma once

// What the ES 2.0 device learns about its context beyond the shared
// capabilities record.
struct GLES20Caps
{
    int maxVertexAttribs = 16;
    bool hasGLSL = true;
    // A buffer can be mapped for writing with its old contents dropped
    // (GL_EXT_map_buffer_range), so a rewrite needs no copy at the unmap.
    bool hasBufferMapping = false;
    bool hasBlendMinMax = false;
    bool hasVertexArrayObjects = false;
    // GL_OES_packed_depth_stencil: 24-bit depth with 8-bit stencil in one buffer.
    bool hasPackedDepthStencil = false;
    bool isPowerVR = false;
    bool isAdreno = false;
    bool isMali = false;
    bool isPowerVROrAdreno = false;
    bool needsPartialColorMaskWorkaround = false;
    bool hasClientSideDynamicData = true;
    int maxAnisoLevel = 1;
};

GLES20Caps& GetGLES20Caps();

// Fills the shared capabilities record and the ES 2.0 one from the current
// context. The platform layer knows (from the device model and system
// version) whether the partial-colour-mask workaround is needed.
void ProbeGLES20Caps(bool needsPartialColorMaskWorkaround);
