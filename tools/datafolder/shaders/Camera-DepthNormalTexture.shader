// Replacement shader of the camera's depth-and-normals texture: red and
// green hold the view-space normal (stereographic projection, the camera's
// clear colour 0.5, 0.5 meaning a normal facing the camera), blue and alpha
// the linear depth from 0 at the camera to 1 at the far plane in two bytes.
Shader "Hidden/Camera-DepthNormalTexture" {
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
#define DEPTHNORMALS
@include "CameraDepth.glsl"
" } }
    }
  }
  SubShader {
    Tags { "RenderType" = "TransparentCutout" }
    Pass {
      Fog { Mode Off }
      Program "vp" { SubProgram "gles " { "!!GLES
#define DEPTHNORMALS
#define CUTOUT
@include "CameraDepth.glsl"
" } }
    }
  }
}
