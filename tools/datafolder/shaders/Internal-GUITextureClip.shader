// Immediate-mode GUI backgrounds, images and solid rectangles: texture times
// vertex colour, alpha cut by the global clip mask, whose coordinates the
// device generates from eye-space positions.
Shader "Hidden/Internal-GUITextureClip" {
  Properties { _MainTex ("Texture", 2D) = "white" {} }
  SubShader {
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
      BindChannels { Bind "Vertex", vertex Bind "Color", color Bind "TexCoord", texcoord }
      SetTexture [_MainTex] { combine texture * primary }
      SetTexture [_GUIClipTexture] { combine previous, previous * texture }
    }
  }
}
