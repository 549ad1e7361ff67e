// A flare drawn as a scene object: its texture times the vertex colour, added.
Shader "FX/Flare" {
  Properties {
    _MainTex ("Particle Texture", 2D) = "black" {}
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend One One
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { combine texture * primary, texture * primary }
    }
  }
}
