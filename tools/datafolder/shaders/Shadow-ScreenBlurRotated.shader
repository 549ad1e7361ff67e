// Softens the screen-space shadow term: five taps across the blur radius,
// turned per pixel by the random rotation texture so the pattern does not
// show. Programs only, as screen-space shadows.
Shader "Hidden/Shadow-ScreenBlurRotated" {
  Properties {
    _MainTex ("", 2D) = "white" {}
    _BlurRadius4 ("", Vector) = (1,1,1,1)
  }
  SubShader {
    Pass {
      ZWrite Off ZTest Always Cull Off Fog { Mode Off }
      Program "vp" { SubProgram "gles " { "!!GLES
#define ROTATED
@include "ScreenVertex.glsl"
@include "ShadowBlur.glsl"
" } }
    }
  }
  Fallback Off
}
