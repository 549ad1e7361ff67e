// Halos: the vertex colour times the falloff texture's alpha, added to what
// is behind, facing the camera from both sides.
Shader "Hidden/Internal-Halo" {
  SubShader {
    Tags { "RenderType" = "Overlay" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend One One
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord0 }
      SetTexture [_HaloFalloff] { combine primary * texture alpha, primary * texture }
    }
  }
}
