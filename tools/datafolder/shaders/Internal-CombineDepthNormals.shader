// Packs the pre-pass normals and the depth buffer into one depth-and-normals
// texture, in the layout the depth-and-normals replacement shader writes.
// Programs only: the pre-pass path runs on devices with programs.
Shader "Hidden/Internal-CombineDepthNormals" {
  SubShader {
    Pass {
      ZWrite Off ZTest Always Cull Off Fog { Mode Off }
      Program "vp" { SubProgram "gles " { "!!GLES
@include "ScreenVertex.glsl"
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
void main()
{
    highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    vec3 worldNormal = texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0;
    vec3 normal = normalize((_WorldToCamera * vec4(worldNormal, 0.0)).xyz) * vec3(1.0, 1.0, -1.0);
    vec2 projected = normal.xy / max(normal.z + 1.0, 0.001);
    vec2 depthBytes = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.999));
    depthBytes.x -= depthBytes.y / 255.0;
    gl_FragColor = vec4(projected * 0.5 + 0.5, depthBytes);
}
#endif
" } }
    }
  }
  Fallback Off
}
