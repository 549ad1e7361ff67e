// Draw preparation and immediate mode of the ES 2.0 device: the fixed-function
// state becomes uniform values right before each draw.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "External/glazier/Library/Program.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/GfxDevice/GLQuadIndices.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Immediate mode draws at most this many vertices at once, so a draw of quads
// stays inside its index table.
constexpr int kImmediateFlushVertexCount = 2044;
// A full batch of 2044 vertices is 511 quads, which draw 2044 / 2 * 3 = 3066 indices; the index
// table built from this count has to hold at least that many.
constexpr int kImmediateQuadCount = 2048;

enum StateMatrix
{
    kMatrixMVP = 0,
    kMatrixModelView,
    kMatrixObject2World,
    kMatrixProjection,
    kMatrixWorld2Object,
    kMatrixTransposeModelView,
    kMatrixInvTransModelView,
    // Starts a run of eight, one slot per texture unit: unit 0 is 7, unit 7 is 14. A value added
    // before this one shifts the run into kMatrixNormal, which is fixed at 15.
    kMatrixTexture0,
    kMatrixNormal = 15
};

// The built-in vectors every draw writes, looked up by name once.
struct DrawBuiltinSlots
{
    int emission = FindBuiltinVectorParam("_glesFrontMaterial.emission");
    int ambient = FindBuiltinVectorParam("_glesFrontMaterial.ambient");
    int diffuse = FindBuiltinVectorParam("_glesFrontMaterial.diffuse");
    int specular = FindBuiltinVectorParam("_glesFrontMaterial.specular");
    int shininess = FindBuiltinVectorParam("_glesFrontMaterial.shininess");
    int fogColor = FindBuiltinVectorParam("_glesFogColor");
    int fogParams = FindBuiltinVectorParam("_glesFogParams");
    int alphaTestReference = FindBuiltinVectorParam("_glesAlphaTestReference");
    int constantColor = FindBuiltinVectorParam("_glesFFColor");
    // Only the first unit's slot is looked up. PrepareDrawState adds the unit number to it, so the
    // environment colours have to sit in consecutive slots.
    int firstEnvColor = FindBuiltinVectorParam("_glesTextureEnvColor0");
};

const DrawBuiltinSlots& DrawBuiltins()
{
    static const DrawBuiltinSlots slots;
    return slots;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(a.GetPtr(), b.GetPtr(), result.GetPtr());
    return result;
}

Matrix4x4f WithoutTranslation(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    result.Get(0, 3) = result.Get(1, 3) = result.Get(2, 3) = 0.0f;
    return result;
}

// The length of a column is the scale the matrix applies along that axis. The callers measure
// column 0 and use it for all three axes, which fits a uniform scale.
float ColumnLength(const Matrix4x4f& m, int column)
{
    return std::sqrt(m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) +
                     m.Get(2, column) * m.Get(2, column));
}

// GL writes a uniform into the program in use, so the program these parameters belong to has to be
// current here.
void SendMatrix(const GpuProgramParameters& params, int which, const Matrix4x4f& value)
{
    const GpuProgramParameters::StateMatrixBinding& binding = params.GetStateMatrix(which);
    // ES 2.0 takes only GL_FALSE as the transpose argument, so the matrix has to be passed column
    // by column.
    if (binding.index >= 0)
        GLES2().UniformMatrix4fv(binding.index, 1, GL_FALSE, value.GetPtr());
}

void SendNormalMatrix(const GpuProgramParameters& params, const Matrix4x4f& value, float scale)
{
    const GpuProgramParameters::StateMatrixBinding& binding = params.GetStateMatrix(kMatrixNormal);
    if (binding.index < 0)
        return;
    // Packs the upper 3x3 part column by column, as GL reads it: row 2 of column 1 lands in
    // upper[5]. Translation is left out, since normals are directions.
    float upper[9];
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            upper[column * 3 + row] = value.Get(row, column) * scale;
    GLES2().UniformMatrix3fv(binding.index, 1, GL_FALSE, upper);
}

// Clamping comes first because converting a float outside the byte's range is undefined. The
// fraction is cut off: 0.5 gives 127.5 and so 127, and 1.0 gives 255.
std::uint8_t ColorByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}
} // namespace

Matrix4x4f ComputeTexGenMatrix(int texGen, const Matrix4x4f& unitMatrix, bool identity, const Matrix4x4f& worldView,
                               const Matrix4x4f& world)
{
    switch (texGen)
    {
    case kTexGenNone:
    case kTexGenObject:
        return identity ? Matrix4x4f::identity : unitMatrix;
    case kTexGenSphereMap:
    {
        // Maps a view-space normal from -1..1 to 0..1. With a world-view scale of 2, s is 0.25: a
        // unit normal comes out of worldView at length 2, is scaled to at most 0.5 and moved by
        // 0.5. The translation has to go first, or the object's position would shift the lookup. A
        // zero length gives s = 0, so both coordinates stay at 0.5 before the unit matrix.
        const float length = ColumnLength(worldView, 0);
        const float s = length > 0.0f ? 0.5f / length : 0.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(s, s, 0.0f));
        scale.Get(0, 3) = 0.5f;
        scale.Get(1, 3) = 0.5f;
        return Multiply(unitMatrix, Multiply(scale, WithoutTranslation(worldView)));
    }
    case kTexGenEyeLinear:
        return Multiply(unitMatrix, worldView);
    case kTexGenCubeReflect:
    case kTexGenCubeNormal:
    {
        // Cube lookups need a direction only, so the translation is dropped and the world scale
        // divided out: a world scale of 4 multiplies the 3x3 part by 0.25. The unit's own matrix
        // plays no part in these two modes, and a zero scale gives a zero 3x3 part.
        Matrix4x4f result = WithoutTranslation(worldView);
        const float length = ColumnLength(world, 0);
        const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                result.Get(row, column) *= inverse;
        return result;
    }
    default:
        LogConsoleMessageString("Unknown TexGen mode " + std::to_string(texGen), 0, kGLES20DeviceSourceFile, 2139,
                                kLogError);
        return Matrix4x4f::identity;
    }
}

void GfxDeviceGLES20::ApplyTextureMatrices(const GpuProgramParameters& params)
{
    for (int unit = 0; unit < 8; ++unit)
    {
        if (params.GetStateMatrix(kMatrixTexture0 + unit).index < 0)
            continue;
        const TextureUnit& record = m_Units[unit];
        // A program may read more units than are in use; those get the identity and not the matrix
        // left in their record.
        SendMatrix(params, kMatrixTexture0 + unit,
                   unit < m_UsedUnits ? ComputeTexGenMatrix(record.texGen, record.matrix, record.matrixIsIdentity,
                                                            m_WorldView, m_World)
                                      : Matrix4x4f::identity);
    }
}

void GfxDeviceGLES20::ApplyBuiltinMatrices(const GpuProgramParameters& params)
{
    // Most programs read two or three of these: the products and inverses
    // are only worked out for a program that has a place for them.
    auto wants = [&](int which) { return params.GetStateMatrix(which).index >= 0; };
    // The product applies world-view first and projection second to a column vector.
    if (wants(kMatrixMVP))
        SendMatrix(params, kMatrixMVP, Multiply(m_Projection, m_WorldView));
    SendMatrix(params, kMatrixModelView, m_WorldView);
    SendMatrix(params, kMatrixProjection, m_Projection);
    if (wants(kMatrixTransposeModelView))
    {
        Matrix4x4f transposed = m_WorldView;
        SendMatrix(params, kMatrixTransposeModelView, transposed.Transpose());
    }
    if (wants(kMatrixInvTransModelView))
    {
        // Holds the plain inverse until Transpose is called on the way out.
        Matrix4x4f inverseTransposed;
        InvertAffineMatrix4x4(m_WorldView, inverseTransposed);
        SendMatrix(params, kMatrixInvTransModelView, inverseTransposed.Transpose());
    }
    SendMatrix(params, kMatrixObject2World, m_World);
    // Any normalization mode but kNormalizationScale leaves the factor at 1, so both uses below
    // then send unscaled matrices.
    const float scale = m_Normalization == kNormalizationScale
                            ? m_BuiltinParamValues.GetVectorParam(kBuiltinVectorScale).w
                            : 1.0f;
    if (wants(kMatrixWorld2Object))
    {
        // Scales the axes but not the translation in column 3, then inverts. With a world scale of
        // 2 and a factor of 0.5 the axes get length 1, so the inverse neither stretches nor
        // shrinks normals multiplied by it.
        Matrix4x4f scaledWorld = m_World;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                scaledWorld.Get(row, column) *= scale;
        Matrix4x4f world2Object;
        InvertAffineMatrix4x4(scaledWorld, world2Object);
        SendMatrix(params, kMatrixWorld2Object, world2Object);
    }
    // The normal matrix is the world-view 3x3 part times the factor; no inverse is needed for
    // rotation with a uniform scale.
    SendNormalMatrix(params, m_WorldView, scale);
}

void GfxDeviceGLES20::PrepareDrawState(bool)
{
    const DrawBuiltinSlots& slots = DrawBuiltins();
    // Has to run before the matrix uploads below, which read m_WorldView.
    UpdateWorldView();
    // With lighting off the material slots keep their earlier values; the same goes for the fog
    // slots when fog is off.
    if (m_Lighting)
    {
        SetBuiltinVector(slots.emission, m_MaterialEmission);
        SetBuiltinVector(slots.ambient, m_MaterialAmbient);
        SetBuiltinVector(slots.diffuse, m_MaterialDiffuse);
        SetBuiltinVector(slots.specular, m_MaterialSpecular);
        SetBuiltinVector(slots.shininess, Vector4f(m_Shininess, m_Shininess, m_Shininess, m_Shininess));
    }
    if (m_FogParams.mode >= kFogLinear)
    {
        const float* c = m_FogParams.color;
        SetBuiltinVector(slots.fogColor, Vector4f(c[0], c[1], c[2], c[3]));
        SetBuiltinVector(slots.fogParams, ComputeFogParams(m_FogParams));
    }
    SetBuiltinVector(slots.alphaTestReference,
                     Vector4f(m_State.alphaRef, m_State.alphaRef, m_State.alphaRef, m_State.alphaRef));

    if (m_BoundProgram != nullptr)
    {
        auto* program = static_cast<GlslGpuProgramGLES20*>(m_BoundProgram->GetGpuProgram());
        // ApplyGlslProgram makes the chosen fog variant current and returns its number. Uniform
        // locations can differ between variants, so the uploads below have to use the parameters
        // of that same variant.
        GpuProgramParameters& params = m_BoundProgram->GetParams(program->ApplyGlslProgram(m_BoundProps));
        ApplyBuiltinMatrices(params);
        ApplyTextureMatrices(params);
        // Runs last so that per-draw values overwrite those just uploaded from m_BoundProps.
        ApplyPropertyBlock(params);
    }
    else
    {
        SetBuiltinVector(slots.constantColor, m_ConstantColor);
        for (int unit = 0; unit < m_UsedUnits; ++unit)
            SetBuiltinVector(slots.firstEnvColor + unit, m_Units[unit].envColor);
        if (const GpuProgramParameters* params = InstalledHooks<GLES20FixedFunctionHooks>::Get().ApplyFixedFunctionProgram())
        {
            ApplyBuiltinMatrices(*params);
            ApplyTextureMatrices(*params);
        }
    }
    // The block lasts for one draw, even on the fixed-function path, which does not upload it.
    m_PropertyBlock.Clear();
}

// GL reads as many floats an element as the uniform has components: an entry
// of fewer is padded with zeros, so GL never reads past the entry's values.
const float* GfxDeviceGLES20::RepackVectors(const float* values, int fromColumns, int toColumns, int count)
{
    // Two elements going from 2 to 4 columns turn 1 2 3 4 into 1 2 0 0 3 4 0 0; going from 4 to 3
    // drops each fourth value. The result lives in a member buffer that the next call overwrites,
    // so it has to be used before then.
    m_RepackedVectors.assign(static_cast<std::size_t>(toColumns) * static_cast<std::size_t>(count), 0.0f);
    const int kept = std::min(fromColumns, toColumns);
    for (int element = 0; element < count; ++element)
        std::copy(values + element * fromColumns, values + element * fromColumns + kept,
                  m_RepackedVectors.begin() + element * toColumns);
    return m_RepackedVectors.data();
}

void GfxDeviceGLES20::ApplyPropertyBlock(GpuProgramParameters& params)
{
    GLES20Functions& gl = GLES2();
    const std::vector<float>& floats = m_PropertyBlock.GetFloats();
    for (const MaterialPropertyBlock::Property& property : m_PropertyBlock.GetProperties())
    {
        const bool isVector = property.rows == 1;
        // A matrix call reads 16 floats an element: narrower matrices are not sent.
        if (!isVector && (property.rows != 4 || property.columns != 4))
            continue;
        const GpuProgramParameters::ValueParameter* param =
            isVector ? params.FindVectorParam(property.id) : params.FindMatrixParam(property.id);
        if (param == nullptr)
            continue;
        // An array entry fills no more elements than the uniform holds: GL
        // refuses the whole call when the count runs past a uniform's size.
        const GLsizei count = std::min(property.arraySize, param->arraySize);
        const float* values = floats.data() + property.firstFloat;
        if (!isVector)
        {
            gl.UniformMatrix4fv(param->index, count, GL_FALSE, values);
            continue;
        }
        if (property.columns != param->columns)
            values = RepackVectors(values, property.columns, param->columns, count);
        // The uniform's width picks the call and not the property's, since the values have been
        // repacked to it where the two differ.
        switch (param->columns)
        {
        case 1:
            gl.Uniform1fv(param->index, count, values);
            break;
        case 2:
            gl.Uniform2fv(param->index, count, values);
            break;
        case 3:
            gl.Uniform3fv(param->index, count, values);
            break;
        default:
            gl.Uniform4fv(param->index, count, values);
            break;
        }
    }
}

void GfxDeviceGLES20::BuildFixedFunctionStateKey(FixedFunctionStateKey& key) const
{
    // Starting from an empty key keeps unused units and switched-off lighting from carrying over
    // what the caller's key held.
    key = FixedFunctionStateKey();
    if (m_Lighting)
    {
        const bool allDirectional = std::all_of(m_Lights, m_Lights + m_LightCount,
                                                [](const Light& light) { return light.type == kLightDirectional; });
        // Five directional lights give a count of 5; if one of them is a point light, (5 + 3) / 4
        // * 4 gives 8. With no lights the flag is 1 and the count 0.
        key.allDirectional = allDirectional ? 1 : 0;
        // Point and spot lights are evaluated four at a time.
        key.lightCount = static_cast<std::int8_t>(allDirectional ? m_LightCount : (m_LightCount + 3) / 4 * 4);
        key.lighting = 1;
        key.specular = m_SeparateSpecular ? 1 : 0;
        if (m_ColorMaterial == kColorMatEmission)
            key.colorIsEmission = 1;
        else if (m_ColorMaterial == kColorMatAmbientAndDiffuse)
            key.colorIsAmbientAndDiffuse = 1;
        else if (m_ColorMaterial != kColorMatDisabled)
            LogConsoleMessageString("Unsupported color material mode", 0, "Runtime/GfxDevice/opengles20/GfxDeviceGLES20",
                                    400, kLogError, 0);
    }
    key.constantColor = m_VertexColorsPresent ? 0 : 1;
    key.stageCount = m_UsedUnits;
    for (int unit = 0; unit < m_UsedUnits; ++unit)
    {
        key.isCube[unit] = m_Units[unit].dimension == kTexDimCUBE ? 1 : 0;
        key.colorCombiners[unit] = m_Units[unit].colorCombiner;
        key.alphaCombiners[unit] = m_Units[unit].alphaCombiner;
        key.texGen[unit] = m_Units[unit].texGen;
    }
    key.fogMode = static_cast<std::int8_t>(m_FogParams.mode > 0 ? m_FogParams.mode : 0);
    // Three states mean no alpha test; folding them into 0 gives them one key.
    const int alphaFunc = m_State.alphaFunc;
    const bool noAlphaTest = alphaFunc == -1 || alphaFunc == kFuncDisabled || alphaFunc == kFuncAlways;
    key.alphaFunction = static_cast<std::int8_t>(noAlphaTest ? 0 : alphaFunc);
}

// Clears the vertices but not m_CurrentVertex, so the normal, colour and texture coordinates set
// last carry over into the next primitive.
void GfxDeviceGLES20::ImmediateBegin(int primitive)
{
    m_ImmediatePrimitive = primitive;
    m_Immediate.clear();
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_CurrentVertex.normal[0] = x;
    m_CurrentVertex.normal[1] = y;
    m_CurrentVertex.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    m_CurrentVertex.color[0] = ColorByte(r);
    m_CurrentVertex.color[1] = ColorByte(g);
    m_CurrentVertex.color[2] = ColorByte(b);
    m_CurrentVertex.color[3] = ColorByte(a);
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= 8)
    {
        LogConsoleMessage("Invalid unit for texcoord", 0, kGLES20DeviceSourceFile, 1860, kLogError);
        return;
    }
    m_CurrentVertex.texCoords[unit][0] = x;
    m_CurrentVertex.texCoords[unit][1] = y;
    m_CurrentVertex.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < std::min(GetGraphicsCaps().maxTexCoords, 8); ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceGLES20::ImmediateFlushAndRestart()
{
    // A strip continues through its last two vertices; the cut falls on an
    // even count, so the first new triangle keeps the strip's winding.
    std::vector<ImmediateVertexGLES20> carried;
    // Needs at least two vertices, which the flush limit in ImmediateVertex ensures. The copy has
    // to be made before ImmediateEnd empties the array.
    if (m_ImmediatePrimitive == kPrimitiveTriangleStripDeprecated)
        carried.assign(m_Immediate.end() - 2, m_Immediate.end());
    const int primitive = m_ImmediatePrimitive;
    ImmediateEnd();
    ImmediateBegin(primitive);
    m_Immediate = std::move(carried);
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    const int count = static_cast<int>(m_Immediate.size());
    // A flush may only fall between whole primitives. Triangles reach it at 2046 vertices, since
    // 2044 divided by 3 leaves 1; quads, lines and strips reach it at 2044, or 511 quads. The test
    // runs before the new vertex is added, so that vertex opens the next batch.
    const int group = m_ImmediatePrimitive == kPrimitiveTriangles ? 3 : 4;
    if (count >= kImmediateFlushVertexCount && count % group == 0)
        ImmediateFlushAndRestart();
    m_CurrentVertex.position[0] = x;
    m_CurrentVertex.position[1] = y;
    m_CurrentVertex.position[2] = z;
    m_Immediate.push_back(m_CurrentVertex);
}

void GfxDeviceGLES20::ImmediateEnd()
{
    if (m_Immediate.empty())
        return;
    GLES20Functions& gl = GLES2();
    DisableAllVertexAttributes();
    const bool quads = m_ImmediatePrimitive == kPrimitiveQuads;
    if (quads && m_ImmediateQuadBuffer == 0)
    {
        const std::vector<std::uint16_t> indices = MakeQuadIndices(kImmediateQuadCount);
        gl.GenBuffers(1, &m_ImmediateQuadBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmediateQuadBuffer);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                      GL_STATIC_DRAW);
    }
    // With no array buffer bound, GL takes the attribute pointers as addresses in client memory;
    // with one bound it would take them as offsets.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_ImmediateQuadBuffer : 0);
    // The vertices are drawn straight from the immediate array, which grows
    // with them, so no copy into a fixed-size block is needed.
    const auto* base = reinterpret_cast<const std::uint8_t*>(m_Immediate.data());
    // A vertex is 12 bytes of position, 12 of normal, 4 of colour and then 12 per texture
    // coordinate set, so unit 2 starts at byte 28 + 24 = 52. GL reads this memory at the draw
    // call, so the array may not change before then.
    constexpr GLsizei stride = sizeof(ImmediateVertexGLES20);
    gl.EnableVertexAttribArray(kAttribPosition);
    gl.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, base);
    gl.EnableVertexAttribArray(kAttribNormal);
    gl.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, base + 12);
    gl.EnableVertexAttribArray(kAttribColor);
    gl.VertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 24);
    for (int unit = 0; unit < GetGraphicsCaps().maxTexUnits && kAttribTexCoord0 + unit < GetGLES20Caps().maxVertexAttribs;
         ++unit)
    {
        gl.EnableVertexAttribArray(kAttribTexCoord0 + unit);
        gl.VertexAttribPointer(kAttribTexCoord0 + unit, 3, GL_FLOAT, GL_FALSE, stride, base + 28 + 12 * unit);
    }
    PrepareDrawState(true);
    const int count = static_cast<int>(m_Immediate.size());
    int triangles = 0;
    switch (m_ImmediatePrimitive)
    {
    case kPrimitiveTriangles:
        gl.DrawArrays(GL_TRIANGLES, 0, count);
        triangles = count / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, count);
        triangles = std::max(count - 2, 0);
        break;
    case kPrimitiveQuads:
        // Each quad is two triangles: 8 vertices make 12 indices and 4 triangles. The null pointer
        // is offset 0 in the bound index buffer.
        gl.DrawElements(GL_TRIANGLES, count / 2 * 3, GL_UNSIGNED_SHORT, nullptr);
        triangles = count / 2;
        break;
    case kPrimitiveLines:
        // Lines are counted in the triangle figure, one for each pair of vertices.
        gl.DrawArrays(GL_LINES, 0, count);
        triangles = count / 2;
        break;
    default:
        break;
    }
    m_Stats.drawCalls.AddDrawCall(triangles, triangles, count, 0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Leaves no client pointer enabled, since the array it points to is emptied next and later
    // refilled.
    DisableAllVertexAttributes();
    m_Immediate.clear();
}
