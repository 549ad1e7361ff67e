// Softens the screen-space shadow term: five taps across the blur radius
// so the pattern does not show. Programs only, as screen-space shadows.
Shader "Hidden/Shadow-ScreenBlur" {
  Properties {
    _MainTex ("", 2D) = "white" {}
    _BlurRadius4 ("", Vector) = (1,1,1,1)
  }
  SubShader {
    Pass {
      ZWrite Off ZTest Always Cull Off Fog { Mode Off }
      Program "vp" { SubProgram "gles " { "!!GLES

@include "ScreenVertex.glsl"
@include "ShadowBlur.glsl"
" } }
    }
  }
  Fallback Off
}
