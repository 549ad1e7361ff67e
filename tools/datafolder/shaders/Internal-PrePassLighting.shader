// One light of the pre-pass: diffuse light in colour and a specular term in
// alpha, added up light after light. The light's volume carries in its
// normals the view ray to the far plane, so the depth gives the position.
// Programs only: the pre-pass path runs on devices with programs.
Shader "Hidden/Internal-PrePassLighting" {
  SubShader {
    Pass {
      ZWrite Off Cull Front Fog { Mode Off }
      Blend One One
      Program "vp" { SubProgram "gles " { "!!GLES
@include "ScreenVertex.glsl"
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
void main()
{
    highp float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    highp vec3 viewPosition = ray * (_ProjectionParams.z / ray.z) * depth;
    highp vec3 worldPosition = (_CameraToWorld * vec4(viewPosition, 1.0)).xyz;
    vec4 normalAndGloss = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndGloss.rgb * 2.0 - 1.0);
    vec3 toLight = -_LightDir.xyz;
    float falloff = 1.0;
    if (_LightPos.w > 0.0)
    {
        vec3 offset = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(offset, offset);
        toLight = offset * inversesqrt(distanceSquared);
        falloff = clamp(1.0 - distanceSquared * _LightPos.w, 0.0, 1.0);
    }
    float facing = max(dot(normal, toLight), 0.0) * falloff;
    vec3 toEye = normalize(_CameraToWorld[3].xyz - worldPosition);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), normalAndGloss.a * 128.0) * falloff;
    gl_FragColor = vec4(_LightColor.rgb * facing, highlight * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
}
#endif
" } }
    }
  }
  Fallback Off
}
