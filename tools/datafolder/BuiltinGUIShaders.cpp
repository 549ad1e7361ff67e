#include "tools/datafolder/BuiltinGUIShaders.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// GUI drawing ignores depth and culling and blends by alpha. The clip mask
// is not a material property: it comes from the global sheet, with its
// coordinate generation and matrix.
#define QUORVA_GUI_STATE                                                                                            \
    "    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }\n"                                          \
    "    Blend SrcAlpha OneMinusSrcAlpha\n"

// Backgrounds, images and solid rectangles: texture times vertex colour,
// alpha cut by the clip mask.
constexpr char kTextureClipShader[] =
    "Shader \"Hidden/Internal-GUITextureClip\" {\n"
    "  Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
    "  SubShader {\n"
    QUORVA_GUI_STATE
    "    Pass {\n"
    "      BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color Bind \"TexCoord\", texcoord }\n"
    "      SetTexture [_MainTex] { combine texture * primary }\n"
    "      SetTexture [_GUIClipTexture] { combine previous, previous * texture }\n"
    "    }\n"
    "  }\n"
    "}\n";

// Text: the colour everywhere, the glyph texture's alpha times the colour's
// alpha, cut by the clip mask.
constexpr char kTextureClipTextShader[] =
    "Shader \"Hidden/Internal-GUITextureClipText\" {\n"
    "  Properties {\n"
    "    _MainTex (\"Font Texture\", 2D) = \"white\" {}\n"
    "    _Color (\"Text Color\", Color) = (1,1,1,1)\n"
    "  }\n"
    "  SubShader {\n"
    QUORVA_GUI_STATE
    "    Pass {\n"
    "      BindChannels { Bind \"Vertex\", vertex Bind \"TexCoord\", texcoord }\n"
    "      SetTexture [_MainTex] { constantColor [_Color] combine constant, texture * constant }\n"
    "      SetTexture [_GUIClipTexture] { combine previous, previous * texture }\n"
    "    }\n"
    "  }\n"
    "}\n";

// Copies a texture times vertex colour, without blending or clipping.
constexpr char kTextureBlitShader[] =
    "Shader \"Hidden/Internal-GUITextureBlit\" {\n"
    "  Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
    "  SubShader {\n"
    "    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }\n"
    "    Pass {\n"
    "      BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color Bind \"TexCoord\", texcoord }\n"
    "      SetTexture [_MainTex] { combine texture * primary }\n"
    "    }\n"
    "  }\n"
    "}\n";

#undef QUORVA_GUI_STATE

Shader* MakeShader(const char* text, const char* name)
{
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetScript(text, true);
    shader->SetName(name);
    return shader;
}
} // namespace

BuiltinGUIShaders MakeBuiltinGUIShaders()
{
    return {MakeShader(kTextureClipShader, "Internal-GUITextureClip"),
            MakeShader(kTextureClipTextShader, "Internal-GUITextureClipText"),
            MakeShader(kTextureBlitShader, "Internal-GUITextureBlit")};
}

void DestroyBuiltinGUIShaders(BuiltinGUIShaders& shaders)
{
    DestroyObjectLocked(shaders.textureBlit);
    DestroyObjectLocked(shaders.textureClipText);
    DestroyObjectLocked(shaders.textureClip);
    shaders = {};
}
