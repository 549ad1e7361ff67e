// GUI textures: the texture times twice the vertex colour, so 0.5 grey shows
// it unchanged, blended by alpha over the screen.
Shader "Hidden/Internal-GUITexture" {
  Properties { _MainTex ("Texture", 2D) = "white" {} }
  SubShader {
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { combine texture * primary double, texture * primary double }
    }
  }
}
