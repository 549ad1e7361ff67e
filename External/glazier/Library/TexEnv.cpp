/*
 * Keeps one texture binding (texture, uv scale, mip bias, placement) and turns it into the stage
 * data sent to the device. The placement setters store scale, offset, pivot and rotation and
 * derive m_Matrix from them. BuildTextureStage reads the binding, fills in a default texture when
 * there is none and has GetMatrixForDrawing work out the final matrix; ApplyTextureStage sends the
 * result. While a Texture is assigned, m_UserNode is registered with it as a user, so each change
 * of texture unlinks the node first.
 */
#include "External/glazier/Library/TexEnv.h"

#include <cmath>
#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertyLookup.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TextureAccess.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Glazier
{
namespace
{
constexpr float kPlacementEpsilon = 0.000001f;
// The line the dimension message has always been reported at.
constexpr int kDimensionMessageLine = 221;

bool NearlyEqual(float a, float b) { return std::fabs(a - b) <= kPlacementEpsilon; }
} // namespace

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= 5 ? kNames[dimension] : "NONE";
}

TexEnv::TexEnv() : m_UserNode(this) {}

// The node is built for this object and not copied from other, because it records which TexEnv
// uses the texture; the assignment then registers it.
TexEnv::TexEnv(const TexEnv& other) : m_UserNode(this)
{
    *this = other;
}

TexEnv& TexEnv::operator=(const TexEnv& other)
{
    if (this == &other)
        return *this;
    m_TexDim = other.m_TexDim;
    m_DeclaredDim = other.m_DeclaredDim;
    m_AssignedTextureID = other.m_AssignedTextureID;
    m_TextureID = other.m_TextureID;
    m_ST = other.m_ST;
    m_UVScale[0] = other.m_UVScale[0];
    m_UVScale[1] = other.m_UVScale[1];
    m_MipBias = other.m_MipBias;
    m_Matrix = other.m_Matrix;
    m_MatrixPropertyId = other.m_MatrixPropertyId;
    m_Scale[0] = other.m_Scale[0];
    m_Scale[1] = other.m_Scale[1];
    m_Offset[0] = other.m_Offset[0];
    m_Offset[1] = other.m_Offset[1];
    m_Pivot[0] = other.m_Pivot[0];
    m_Pivot[1] = other.m_Pivot[1];
    m_Rotation = other.m_Rotation;
    m_IsIdentity = other.m_IsIdentity;
    m_TexGenMode = other.m_TexGenMode;
    m_DefaultNameId = other.m_DefaultNameId;
    m_Texture = other.m_Texture;
    // Leaves the old texture's users before joining those of the new one; with no new texture the
    // node stays unlinked.
    m_UserNode.Unlink();
    if (m_Texture != nullptr)
        InstalledHooks<TextureAccess>::Get().AddTexEnvUser(*m_Texture, m_UserNode);
    return *this;
}

void TexEnv::InitFromDefault(int dimension, int defaultNameId, int matrixPropertyId, int texGenMode)
{
    m_TexDim = dimension;
    m_DeclaredDim = dimension;
    m_DefaultNameId = defaultNameId;
    m_MatrixPropertyId = matrixPropertyId;
    // A matrix read from a property is not known until drawing, so it cannot be flagged as
    // identity here.
    m_IsIdentity = matrixPropertyId == -1;
    m_TexGenMode = texGenMode;
}

void TexEnv::UseMatrixProperty(int id)
{
    m_MatrixPropertyId = id;
    m_IsIdentity = false;
}

void TexEnv::ResetPlacement()
{
    m_MatrixPropertyId = -1;
    m_Matrix = Matrix4x4f::identity;
    m_IsIdentity = true;
    m_Scale[0] = m_Scale[1] = 1.0f;
    m_Offset[0] = m_Offset[1] = 0.0f;
    m_Pivot[0] = m_Pivot[1] = 0.0f;
    m_Rotation = 0.0f;
}

// Finds the texture to show when none is assigned: a built-in name is looked up in the device,
// which must exist, and another name in the global sheet. 0 means that there is no default.
int TexEnv::DefaultTextureID() const
{
    if (m_DefaultNameId == -1)
        return 0;
    if (FastPropertyName::IsBuiltinId(m_DefaultNameId))
    {
        if (!IsGfxDevice() || FastPropertyName::BuiltinTag(m_DefaultNameId) != kBuiltinTexEnvParamTag)
            return 0;
        return GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(FastPropertyName::BuiltinIndex(m_DefaultNameId))
            .GetTextureID();
    }
    const PropertySheet* global = GetGlobalProperties();
    const TexEnv* env = global != nullptr ? global->GetTexEnv(m_DefaultNameId) : nullptr;
    return env != nullptr ? env->GetTextureID() : 0;
}

void TexEnv::SetTextureInternal(int assignedTextureID, int dimension, Texture* texture, Vector4f* st,
                                bool reportDimensionMismatch)
{
    m_AssignedTextureID = assignedTextureID;
    m_ST = st;
    // The two ids differ when nothing is assigned: m_AssignedTextureID stays 0 while m_TextureID
    // takes the default.
    m_TextureID = assignedTextureID != 0 ? assignedTextureID : DefaultTextureID();
    m_TexDim = dimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    m_Texture = texture;
    // Unlinking comes before the null test, so that clearing the texture also ends the old
    // registration.
    m_UserNode.Unlink();
    if (texture == nullptr)
        return;
    const TextureFacts facts = InstalledHooks<TextureAccess>::Get().GetFacts(*texture);
    m_UVScale[0] = facts.uvScaleX;
    m_UVScale[1] = facts.uvScaleY;
    m_MipBias = facts.mipBias;
    InstalledHooks<TextureAccess>::Get().AddTexEnvUser(*texture, m_UserNode);
    // By now the texture is already assigned, so a mismatch is only reported. With a declared
    // dimension of 2, a texture of dimension 4 logs "Error assigning cubemap texture to 2D texture
    // property: Dimensions must match".
    if (reportDimensionMismatch && m_DeclaredDim != kTexDimAny && m_DeclaredDim != facts.dimension)
    {
        const std::string message = std::string("Error assigning ") + TextureDimensionName(facts.dimension) +
                                    " texture to " + TextureDimensionName(m_DeclaredDim) +
                                    " texture property: Dimensions must match";
        LogConsoleMessageString(message, 0, "External/glazier/Library/texenv", kDimensionMessageLine, kLogError);
    }
}

void TexEnv::SetTexture(Texture* texture, Vector4f* outTexelSize, int builtinSlot)
{
    // Clearing leaves outTexelSize and the built-in slot as they were.
    if (texture == nullptr)
    {
        SetTextureInternal(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    const TextureFacts facts = InstalledHooks<TextureAccess>::Get().GetFacts(*texture);
    SetTextureInternal(facts.textureID, facts.dimension, texture, nullptr);
    const Vector4f texelSize(facts.texelSizeX, facts.texelSizeY, static_cast<float>(facts.glWidth),
                             static_cast<float>(facts.glHeight));
    if (outTexelSize != nullptr)
        *outTexelSize = texelSize;
    if (builtinSlot != -1 && IsGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().GetVectorParam(builtinSlot) = texelSize;
}

void TexEnv::SetTextureIDWithScale(int textureID, float uvScaleX, float uvScaleY)
{
    // There is no Texture object behind a bare id, so the previous texture must stop counting this
    // TexEnv as a user.
    m_UserNode.Unlink();
    m_Texture = nullptr;
    m_TextureID = textureID;
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_MipBias = 0.0f;
    m_ST = nullptr;
}

void TexEnv::SetOffset(float x, float y)
{
    // Values within the epsilon of zero are stored as exactly zero. The identity flag is not
    // raised again here, so it can stay false after an offset has been set and taken back.
    if (NearlyEqual(x, 0.0f) && NearlyEqual(y, 0.0f))
        m_Offset[0] = m_Offset[1] = 0.0f;
    else
    {
        m_Offset[0] = x;
        m_Offset[1] = y;
        m_IsIdentity = false;
    }
    ComputeMatrix();
}

void TexEnv::SetScale(float x, float y)
{
    if (NearlyEqual(x, 1.0f) && NearlyEqual(y, 1.0f))
        m_Scale[0] = m_Scale[1] = 1.0f;
    else
    {
        m_Scale[0] = x;
        m_Scale[1] = y;
        m_IsIdentity = false;
    }
    ComputeMatrix();
}

void TexEnv::SetRotation(float degrees)
{
    m_Rotation = degrees;
    if (std::fabs(degrees) >= kPlacementEpsilon)
        m_IsIdentity = false;
    ComputeMatrix();
}

void TexEnv::SetPivot(float x, float y)
{
    m_Pivot[0] = x;
    m_Pivot[1] = y;
    // The flag needs no change, as a pivot alone moves nothing: with scale 1 and no rotation its
    // terms cancel, px - px * 1 = 0.
    ComputeMatrix();
}

void TexEnv::SetPlacementComponent(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    float* const components[4] = {&m_Scale[0], &m_Scale[1], &m_Offset[0], &m_Offset[1]};
    *components[index] = value;
    m_IsIdentity = false;
    // Under rotation one scale reaches several elements (scale x is in 0, 1, 12 and 13), so the
    // whole matrix is rebuilt.
    if (m_Rotation != 0.0f)
    {
        ComputeMatrix();
        return;
    }
    static const int kMatrixElements[4] = {0, 5, 12, 13};
    m_Matrix[kMatrixElements[index]] = value;
}

void TexEnv::SetMatrix(const Matrix4x4f& matrix)
{
    // The matrix given here replaces one read from a property, which would otherwise win when
    // drawing. It lasts until a setter such as SetScale rebuilds m_Matrix from the stored
    // placement.
    m_MatrixPropertyId = -1;
    m_Matrix = matrix;
    m_IsIdentity = false;
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    // The linked vector gets the combined scale: a scale of 2 with a uv scale of 0.5 is stored as
    // 1.
    if (m_ST != nullptr)
        *m_ST = Vector4f(m_Scale[0] * x, m_Scale[1] * y, m_Offset[0], m_Offset[1]);
}

// Scale, then rotation by -r about the pivot, then the offset.
void TexEnv::ComputeMatrix()
{
    float c = 1.0f;
    float s = 0.0f;
    if (m_Rotation != 0.0f)
    {
        const float angle = m_Rotation / 360.0f * 2.0f * 3.1415927f;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    const float sx = m_Scale[0], sy = m_Scale[1], px = m_Pivot[0], py = m_Pivot[1];
    m_Matrix = Matrix4x4f();
    m_Matrix[0] = c * sx;
    m_Matrix[1] = -s * sx;
    m_Matrix[4] = s * sy;
    m_Matrix[5] = c * sy;
    m_Matrix[10] = 1.0f;
    m_Matrix[15] = 1.0f;
    // These terms make the pivot land on itself plus the offset, whatever the scale and rotation.
    // For 90 degrees about (0.5, 0.5) with scale 1 and no offset, c is about 0 and s is 1, so
    // element 12 is 0.5 - 0.5 = 0 and element 13 is 0.5 + 0.5 = 1; the point (0.5, 0.5) then maps
    // to (0.5, -0.5 + 1), which is itself.
    m_Matrix[12] = px + m_Offset[0] - px * c * sx - s * sy * py;
    m_Matrix[13] = py + m_Offset[1] + px * s * sx - py * c * sy;
}

void TexEnv::GetMatrixForDrawing(const PropertySheet* props, Matrix4x4f& outMatrix, bool& outIsIdentity) const
{
    // A matrix property takes precedence over the stored placement. Its value is not compared with
    // identity, so the flag is false even if it holds one.
    if (m_MatrixPropertyId != -1)
    {
        outMatrix = LookupMatrixProperty(props, m_MatrixPropertyId);
        outIsIdentity = false;
    }
    else
    {
        outMatrix = m_Matrix;
        outIsIdentity = m_IsIdentity;
    }
    // The uv scale applies after the placement, so it multiplies the complete rows that give u and
    // v, translation included. With 0.5 for u, a result of 1 becomes 0.5.
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        for (int element : {0, 4, 8, 12})
            outMatrix[element] *= m_UVScale[0];
        for (int element : {1, 5, 9, 13})
            outMatrix[element] *= m_UVScale[1];
        outIsIdentity = false;
    }
}

bool TexEnv::IsTextureDimensionSupported(int dimension)
{
    if (dimension == kTexDim3D)
        return GetGraphicsCaps().has3DTextures;
    if (dimension == kTexDimCUBE)
        return GetGraphicsCaps().hasCubeMaps;
    return true;
}

void BuildTextureStage(TexEnv& env, int propertyId, const PropertySheet* props, TextureStage& outStage)
{
    outStage = TextureStage();
    // The default texture is written back into env, which is why env is not const; later calls
    // then find an id and skip this step.
    if (env.GetTextureID() == 0)
    {
        env.SetTextureID(GetDefaultTexEnv(env.GetDeclaredDim()).GetTextureID());
        if (env.GetTexDim() == kTexDimNone || env.GetTexDim() == kTexDimAny)
            env.SetTexDim(kTexDim2D);
    }
    outStage.textureID = env.GetTextureID();
    outStage.propertyId = propertyId;
    // The dimension takes the low four bits and the texgen mode the high four: dimension 2 with
    // mode 1 packs to 0x12.
    outStage.dimensionAndTexGen =
        static_cast<unsigned char>((env.GetTexDim() & 0x0F) | ((env.GetTexGenMode() & 0x0F) << 4));
    outStage.mipBias = env.GetMipBias();
    bool identity = false;
    env.GetMatrixForDrawing(props, outStage.matrix, identity);
    outStage.identity = identity ? 1 : 0;
}

void ApplyTextureStage(int unit, const TextureStage& stage)
{
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(unit, stage.textureID, stage.GetDimension());
    // For unit 8 and above the matrix and texgen mode of the stage are not sent, just the texture
    // and the bias.
    if (unit < 8)
        device.SetTextureTransform(unit, stage.GetDimension(), stage.GetTexGenMode(), stage.IsIdentity(),
                                   stage.matrix.GetPtr());
    device.SetTextureBias(unit, stage.mipBias);
}
} // namespace Glazier
