#pragma once

#include <utility>
#include <vector>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"

class Camera;
class RenderTexture;
class TreeDatabase;

// One picture of every tree prototype, seen from the current camera's
// direction, side by side in one render texture, for far trees drawn as
// textured quads. The pictures are made again when the view turns by a tenth
// of a degree or more. Without render textures or vertex programs it stays
// unsupported and holds neither texture nor camera.
class ImposterRenderTexture
{
public:
    static constexpr int kTextureHeight = 256;
    static constexpr int kMaxTextureWidth = 2048;

    explicit ImposterRenderTexture(TreeDatabase* database);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    void UpdateImposters(Camera& camera);
    // (pos term, up term) of the billboards for the last pictures' pitch.
    std::pair<float, float> GetBillboardParams() const;
    // The next update makes the pictures again.
    void Invalidate();

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Camera* GetCamera() const { return m_Camera; }
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    float GetAngleX() const { return m_AngleX; }
    float GetAngleY() const { return m_AngleY; }

    // Slot layout: each prototype's area and the texture width they share.
    static std::vector<Rectf> LayOut(const std::vector<float>& aspectRatios, int& width);
    // b - a, taken into (-pi, pi].
    static float AngleDifference(float a, float b);

private:
    void Render();
    void RenderPrototype(int index);

    TreeDatabase* m_Database;
    std::vector<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_Texture = nullptr;
    bool m_Supported = false;
    float m_AngleX;
    float m_AngleY;
    Matrix4x4f m_CameraMatrix;
};
