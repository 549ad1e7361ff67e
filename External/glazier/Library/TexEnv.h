#pragma once

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Texture;
struct Vector4f;

namespace Glazier
{
class PropertySheet;

// The name of a texture dimension in messages: "NONE", "1D", "2D", "3D",
// "cubemap", "any".
const char* TextureDimensionName(int dimension);

// The runtime state of one texture property: the bound texture and its
// dimension, its placement as a texture matrix, the coordinate generation and
// the mip bias.
class TexEnv
{
public:
    TexEnv();
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv& other);
    ~TexEnv() = default;

    // From a shader's texture default: both dimensions, the default texture's
    // property id and the optional matrix property (-1 for none).
    void InitFromDefault(int dimension, int defaultNameId, int matrixPropertyId, int texGenMode);

    void ResetPlacement();
    // assignedTextureID 0 falls back to the texture of the default name.
    // A texture of another dimension than the declared one is bound anyway
    // and, unless the caller reports it itself, logged.
    void SetTextureInternal(int assignedTextureID, int dimension, Texture* texture, Vector4f* st,
                            bool reportDimensionMismatch = true);
    // Binds texture (or none) to a device built-in environment and publishes
    // its texel size into outTexelSize and the built-in vector builtinSlot.
    void SetTexture(Texture* texture, Vector4f* outTexelSize, int builtinSlot);
    void SetTextureIDWithScale(int textureID, float uvScaleX, float uvScaleY);

    void SetOffset(float x, float y);
    void SetScale(float x, float y);
    void SetRotation(float degrees);
    void SetPivot(float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetPlacementComponent(int index, float value);
    void SetMatrix(const Matrix4x4f& matrix);
    // Draws with the matrix property id instead of the placement.
    void UseMatrixProperty(int id);
    void SetTexGenMode(int mode) { m_TexGenMode = mode; }
    void SetUVScale(float x, float y);
    void SetMipBias(float bias) { m_MipBias = bias; }

    // The matrix to draw with: the matrix property's value when one is named,
    // with the texture's used-area scale applied.
    void GetMatrixForDrawing(const PropertySheet* props, Matrix4x4f& outMatrix, bool& outIsIdentity) const;

    static bool IsTextureDimensionSupported(int dimension);

    int GetTexDim() const { return m_TexDim; }
    void SetTexDim(int dimension) { m_TexDim = dimension; }
    int GetDeclaredDim() const { return m_DeclaredDim; }
    int GetAssignedTextureID() const { return m_AssignedTextureID; }
    int GetTextureID() const { return m_TextureID; }
    void SetTextureID(int textureID) { m_TextureID = textureID; }
    int GetTexGenMode() const { return m_TexGenMode; }
    float GetMipBias() const { return m_MipBias; }
    int GetDefaultNameId() const { return m_DefaultNameId; }
    bool IsIdentity() const { return m_IsIdentity; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    float GetPivotX() const { return m_Pivot[0]; }
    float GetPivotY() const { return m_Pivot[1]; }
    Vector4f* GetST() const { return m_ST; }
    void SetScaleOffsetSlot(Vector4f* st) { m_ST = st; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }

private:
    void ComputeMatrix();
    int DefaultTextureID() const;

    int m_TexDim = 0;
    int m_DeclaredDim = 5;
    int m_AssignedTextureID = 0;
    int m_TextureID = 0;
    IntrusiveListNode<TexEnv> m_UserNode;
    Vector4f* m_ST = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    Matrix4x4f m_Matrix = Matrix4x4f::identity;
    int m_MatrixPropertyId = -1;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    float m_Pivot[2] = {0.0f, 0.0f};
    float m_Rotation = 0.0f;
    bool m_IsIdentity = true;
    int m_TexGenMode = 0;
    int m_DefaultNameId = -1;
    Texture* m_Texture = nullptr;
};

// One texture unit's settings as the device applies them.
struct TextureStage
{
    int textureID = 0;
    int propertyId = -1;
    float mipBias = 0.0f;
    // Dimension in bits 0-3, texgen mode in bits 4-7.
    unsigned char dimensionAndTexGen = 0;
    // Bit 0: the matrix is the identity.
    unsigned char identity = 0;
    Matrix4x4f matrix;

    int GetDimension() const { return dimensionAndTexGen & 0x0F; }
    int GetTexGenMode() const { return dimensionAndTexGen >> 4; }
    bool IsIdentity() const { return (identity & 1) != 0; }
};

void BuildTextureStage(TexEnv& env, int propertyId, const PropertySheet* props, TextureStage& outStage);
void ApplyTextureStage(int unit, const TextureStage& stage);
} // namespace Glazier
