// Gathers the main light's shadow over the screen: each pixel's position from
// the depth texture and the view ray, looked up in the shadow map; red holds
// how much light reaches it. Programs only, as the pre-pass path.
Shader "Hidden/Internal-PrePassCollectShadows" {
  Properties { _ShadowMapTexture ("", 2D) = "white" {} }
  SubShader {
    Pass {
      ZWrite Off ZTest Always Cull Off Fog { Mode Off }
      Program "vp" { SubProgram "gles " { "!!GLES
@include "ScreenVertex.glsl"
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
void main()
{
    highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    highp vec3 viewPosition = ray * (_ProjectionParams.z / ray.z) * depth;
    highp vec4 worldPosition = _CameraToWorld * vec4(viewPosition, 1.0);
    highp vec4 shadowCoord = _World2Shadow * worldPosition;
    highp float occluder = texture2D(_ShadowMapTexture, shadowCoord.xy / shadowCoord.w).r;
    float lit = occluder < shadowCoord.z / shadowCoord.w ? _LightShadowData.r : 1.0;
    gl_FragColor = vec4(lit, 1.0, 1.0, 1.0);
}
#endif
" } }
    }
  }
  Fallback Off
}
