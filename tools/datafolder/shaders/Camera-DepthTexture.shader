// Replacement shader of the camera's depth texture: what counts is the depth
// each object leaves; the colour holds the same depth packed into four bytes
// for targets without a depth format. Cut-out objects leave holes where
// their texture's alpha is below the cut-off. Programs only: the camera asks
// for depth textures only on devices that run them.
Shader "Hidden/Camera-DepthTexture" {
  Properties {
    _MainTex ("", 2D) = "white" {}
    _Cutoff ("", Float) = 0.5
    _Color ("", Color) = (1,1,1,1)
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Fog { Mode Off }
      Program "vp" { SubProgram "gles " { "!!GLES
@include "CameraDepth.glsl"
" } }
    }
  }
  SubShader {
    Tags { "RenderType" = "TransparentCutout" }
    Pass {
      Fog { Mode Off }
      Program "vp" { SubProgram "gles " { "!!GLES
#define CUTOUT
@include "CameraDepth.glsl"
" } }
    }
  }
}
