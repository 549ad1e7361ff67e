// Lens flares: the flare texture times the vertex colour, added over
// everything whatever the depth.
Shader "Hidden/Internal-Flare" {
  SubShader {
    Tags { "RenderType" = "Overlay" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend One One
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord0 }
      SetTexture [_FlareTexture] { combine texture * primary, texture * primary }
    }
  }
}
