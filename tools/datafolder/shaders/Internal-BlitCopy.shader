// Copies a texture to the target unchanged.
Shader "Hidden/BlitCopy" {
  Properties { _MainTex ("Texture", 2D) = "white" {} }
  SubShader {
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { combine texture }
    }
  }
}
