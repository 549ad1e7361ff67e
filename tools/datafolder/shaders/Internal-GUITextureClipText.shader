// Immediate-mode GUI text: the colour everywhere, the glyph texture's alpha
// times the colour's alpha, cut by the global clip mask.
Shader "Hidden/Internal-GUITextureClipText" {
  Properties {
    _MainTex ("Font Texture", 2D) = "white" {}
    _Color ("Text Color", Color) = (1,1,1,1)
  }
  SubShader {
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { constantColor [_Color] combine constant, texture * constant }
      SetTexture [_GUIClipTexture] { combine previous, previous * texture }
    }
  }
}
