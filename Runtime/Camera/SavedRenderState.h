#pragma once

#include "Runtime/Geometry/Matrix4x4.h"

class RenderTexture;

// The device state an on-demand camera render puts back afterwards.
struct SavedRenderState
{
    int viewport[4] = {0, 0, 0, 0};
    int currentCameraID = 0;
    RenderTexture* activeRenderTexture = nullptr;
    Matrix4x4f worldMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;
};

void SaveRenderState(SavedRenderState& outState);
// The saved camera becomes current again with its render state, then the
// saved target, viewport and matrices are set.
void RestoreRenderState(const SavedRenderState& state);
