varying highp vec2 uv;
#ifdef DEPTHNORMALS
varying highp vec4 normalAndDepth;
#endif
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform vec4 _MainTex_ST;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef DEPTHNORMALS
    normalAndDepth.xyz = normalize((glstate_matrix_modelview0 * vec4(_glesNormal, 0.0)).xyz);
    normalAndDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
#endif
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
void main()
{
#ifdef CUTOUT
    if (texture2D(_MainTex, uv).a * _Color.a < _Cutoff)
        discard;
#endif
#ifdef DEPTHNORMALS
    vec3 normal = normalize(normalAndDepth.xyz);
    vec2 projected = normal.xy / max(normal.z + 1.0, 0.001);
    vec2 depthBytes = fract(vec2(1.0, 255.0) * clamp(normalAndDepth.w, 0.0, 0.999));
    depthBytes.x -= depthBytes.y / 255.0;
    gl_FragColor = vec4(projected * 0.5 + 0.5, depthBytes);
#else
    highp vec4 depthBytes = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * gl_FragCoord.z);
    gl_FragColor = depthBytes - depthBytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
#endif
}
#endif
