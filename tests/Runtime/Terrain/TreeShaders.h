#pragma once

#include <string>

// The shaders trees are drawn with. A far tree's quad is four vertices at
// the tree's position, spread by uv1 along "_TreeBillboardCameraRight" and
// "_TreeBillboardCameraUp"; uv0.x is the imposter texture's u and the sign of
// uv0.y picks its bottom or top. Quads beyond the tree distance
// ("_TreeBillboardDistances" x, squared) vanish. A near tree is its mesh
// scaled by "_Scale", bent by "_TerrainEngineBendTree" and pulled towards the
// plane "_SquashPlaneNormal" as "_SquashAmount" falls to 0, tinted "_Color"
// and cut below "_Cutoff"; its imposter picture cuts at the same alpha
// through "_HalfOverCutoff" and stores the alpha doubled around the cut.
namespace TreeShaders
{
inline const char* kBillboardName = "Hidden/TerrainEngine/BillboardTree";
inline const char* kLeavesName = "Nature/Tree Soft Occlusion Leaves";
inline const char* kLeavesImposterName = "Hidden/Nature/Tree Soft Occlusion Leaves Rendertex";

inline std::string BillboardShader()
{
    const std::string glsl =
        "!!GLES#ifdef VERTEX\n"
        "attribute vec4 _glesVertex; attribute vec4 _glesColor;\n"
        "attribute vec4 _glesMultiTexCoord0; attribute vec4 _glesMultiTexCoord1;\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform vec4 _TreeBillboardCameraRight; uniform vec4 _TreeBillboardCameraUp;\n"
        "uniform vec4 _TreeBillboardCameraPos; uniform vec4 _TreeBillboardDistances;\n"
        "varying vec4 color; varying vec2 uv;\n"
        "void main() {\n"
        "  vec4 position = _glesVertex;\n"
        "  vec3 offset = position.xyz - _TreeBillboardCameraPos.xyz;\n"
        "  position.xyz += _glesMultiTexCoord1.x * _TreeBillboardCameraRight.xyz\n"
        "                + _glesMultiTexCoord1.y * _TreeBillboardCameraUp.xyz;\n"
        "  uv = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);\n"
        "  color = _glesColor;\n"
        "  color.a = dot(offset.xz, offset.xz) > _TreeBillboardDistances.x ? 0.0 : 1.0;\n"
        "  gl_Position = glstate_matrix_mvp * position;\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\n"
        "varying lowp vec4 color; varying highp vec2 uv;\n"
        "void main() {\n"
        "  lowp vec4 texel = texture2D(_MainTex, uv) * color;\n"
        "  if (texel.a < 0.5) discard;\n"
        "  gl_FragColor = vec4(texel.rgb, 1.0);\n"
        "}\n"
        "#endif\n";
    return std::string("Shader \"") + kBillboardName +
           "\" { Properties { _MainTex (\"Imposters\", 2D) = \"white\" { } "
           "_TreeBillboardCameraRight (\"Right\", Vector) = (1,0,0,0) _TreeBillboardCameraUp (\"Up\", Vector) = (0,1,0,0) "
           "_TreeBillboardCameraFront (\"Front\", Vector) = (0,0,1,0) _TreeBillboardCameraPos (\"Camera\", Vector) = (0,0,0,0) "
           "_TreeBillboardDistances (\"Distances\", Vector) = (0,0,0,0) } "
           "SubShader { Tags { \"Queue\" = \"Geometry+200\" } Cull Off "
           "Pass { Program \"vp\" { SubProgram \"gles \" { \"" + glsl + "\" } } } } "
           "SubShader { Pass { Cull Off SetTexture [_MainTex] { combine texture * primary } } } }";
}

// imposter: the picture's variant, without squash, cutting through "_HalfOverCutoff".
inline std::string LeavesShader(bool imposter)
{
    std::string glsl =
        "!!GLES#ifdef VERTEX\n"
        "attribute vec4 _glesVertex; attribute vec4 _glesMultiTexCoord0;\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform mat4 _TerrainEngineBendTree; uniform vec4 _Scale;\n"
        "uniform vec4 _SquashPlaneNormal; uniform float _SquashAmount;\n"
        "varying vec2 uv;\n"
        "void main() {\n"
        "  vec4 position = _TerrainEngineBendTree * vec4(_glesVertex.xyz * _Scale.xyz, 1.0);\n";
    if (!imposter)
        glsl += "  vec3 plane = _SquashPlaneNormal.xyz;\n"
                "  vec3 onPlane = position.xyz - (dot(plane, position.xyz) + _SquashPlaneNormal.w) * plane;\n"
                "  position.xyz = mix(onPlane, position.xyz, _SquashAmount);\n";
    glsl += "  uv = _glesMultiTexCoord0.xy;\n"
            "  gl_Position = glstate_matrix_mvp * position;\n"
            "}\n"
            "#endif\n"
            "#ifdef FRAGMENT\n"
            "uniform sampler2D _MainTex; uniform lowp vec4 _Color;\n"
            "uniform lowp float _Cutoff; uniform lowp float _HalfOverCutoff;\n"
            "varying highp vec2 uv;\n"
            "void main() {\n"
            "  lowp vec4 texel = texture2D(_MainTex, uv) * _Color;\n";
    glsl += imposter ? "  texel.a = clamp(texel.a * _HalfOverCutoff, 0.0, 1.0);\n"
                       "  if (texel.a < 0.5) discard;\n"
                     : "  if (texel.a < _Cutoff) discard;\n";
    glsl += "  gl_FragColor = texel;\n"
            "}\n"
            "#endif\n";
    const std::string name = imposter ? kLeavesImposterName : kLeavesName;
    const std::string tags =
        imposter ? "" : std::string("Tags { \"BillboardShader\" = \"") + kLeavesImposterName + "\" } ";
    return "Shader \"" + name +
           "\" { Properties { _Color (\"Color\", Color) = (1,0.5,0.25,1) _MainTex (\"Leaves\", 2D) = \"white\" { } "
           "_Cutoff (\"Cutoff\", Float) = 0.25 _HalfOverCutoff (\"Half over cut-off\", Float) = 2 "
           "_Scale (\"Scale\", Vector) = (1,1,1,1) _SquashPlaneNormal (\"Squash plane\", Vector) = (0,0,1,0) "
           "_SquashAmount (\"Squash\", Float) = 1 _Wind (\"Wind\", Vector) = (0,0,0,0) } "
           "SubShader { " + tags + "Cull Off Pass { Program \"vp\" { SubProgram \"gles \" { \"" + glsl +
           "\" } } } } "
           "SubShader { " + tags + "Pass { Cull Off AlphaTest Greater [_Cutoff] "
           "SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } } }";
}
} // namespace TreeShaders
