// Immediate-mode GUI copies: texture times vertex colour, without blending
// or clipping.
Shader "Hidden/Internal-GUITextureBlit" {
  Properties { _MainTex ("Texture", 2D) = "white" {} }
  SubShader {
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { combine texture * primary }
    }
  }
}
