varying highp vec4 texcoords;
varying highp vec3 eyePosition;
varying mediump vec3 eyeNormal;
#ifdef NORMALMAP
varying mediump vec3 eyeTangent;
varying mediump vec3 eyeBinormal;
#endif
#ifdef ILLUMIN
varying highp vec2 illumCoords;
#endif
#ifdef REFLECT
varying highp vec3 worldView;
varying mediump vec3 worldNormal;
#ifdef NORMALMAP
varying mediump vec3 worldTangent;
varying mediump vec3 worldBinormal;
#endif
#endif

#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
#ifdef NORMALMAP
attribute vec4 _glesTANGENT;
#endif
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _MainTex_ST;
#ifdef NORMALMAP
uniform vec4 _BumpMap_ST;
#endif
#ifdef DETAIL
uniform vec4 _Detail_ST;
#endif
#ifdef ILLUMIN
uniform vec4 _Illum_ST;
#endif
#ifdef REFLECT
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceCameraPos;
#endif

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    eyePosition = (glstate_matrix_modelview0 * _glesVertex).xyz;
    eyeNormal = normalize((glstate_matrix_modelview0 * vec4(_glesNormal, 0.0)).xyz);
    texcoords.xy = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    texcoords.zw = texcoords.xy;
#ifdef NORMALMAP
    texcoords.zw = _glesMultiTexCoord0.xy * _BumpMap_ST.xy + _BumpMap_ST.zw;
    vec3 binormal = cross(_glesNormal, _glesTANGENT.xyz) * _glesTANGENT.w;
    eyeTangent = (glstate_matrix_modelview0 * vec4(_glesTANGENT.xyz, 0.0)).xyz;
    eyeBinormal = (glstate_matrix_modelview0 * vec4(binormal, 0.0)).xyz;
#endif
#ifdef DETAIL
    texcoords.zw = _glesMultiTexCoord0.xy * _Detail_ST.xy + _Detail_ST.zw;
#endif
#ifdef ILLUMIN
    illumCoords = _glesMultiTexCoord0.xy * _Illum_ST.xy + _Illum_ST.zw;
#endif
#ifdef REFLECT
    worldView = (_Object2World * _glesVertex).xyz - _WorldSpaceCameraPos.xyz;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
#ifdef NORMALMAP
    worldTangent = (_Object2World * vec4(_glesTANGENT.xyz, 0.0)).xyz;
    worldBinormal = (_Object2World * vec4(binormal, 0.0)).xyz;
#endif
#endif
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
#ifdef NORMALMAP
uniform sampler2D _BumpMap;
#endif
#ifdef PARALLAX
uniform sampler2D _ParallaxMap;
uniform mediump float _Parallax;
#endif
#ifdef SPECULAR
uniform lowp vec4 _SpecColor;
uniform mediump float _Shininess;
#endif
#ifdef DETAIL
uniform sampler2D _Detail;
#endif
#ifdef ILLUMIN
uniform sampler2D _Illum;
#endif
#ifdef REFLECT
uniform samplerCube _Cube;
uniform lowp vec4 _ReflectColor;
#endif
#ifdef ALPHATEST
uniform lowp float _Cutoff;
#endif
#ifndef NOLIGHT
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 mirun_LightColor0;
uniform vec4 mirun_LightColor1;
uniform vec4 mirun_LightColor2;
uniform vec4 mirun_LightColor3;
uniform vec4 mirun_LightPosition0;
uniform vec4 mirun_LightPosition1;
uniform vec4 mirun_LightPosition2;
uniform vec4 mirun_LightPosition3;
uniform vec4 mirun_LightAtten0;
uniform vec4 mirun_LightAtten1;
uniform vec4 mirun_LightAtten2;
uniform vec4 mirun_LightAtten3;
uniform vec4 glstate_light0_spotDirection;
uniform vec4 glstate_light1_spotDirection;
uniform vec4 glstate_light2_spotDirection;
uniform vec4 glstate_light3_spotDirection;

vec3 specularLight;

vec3 diffuseLight(vec4 color, vec4 position, vec4 atten, vec4 spotDirection, vec3 normal, vec3 toEye, float gloss)
{
    vec3 toLight = position.xyz - eyePosition * position.w;
    float distanceSquared = max(dot(toLight, toLight), 0.000001);
    toLight *= inversesqrt(distanceSquared);
    float falloff = 1.0 / (1.0 + atten.z * distanceSquared);
    float spot = clamp((max(dot(toLight, spotDirection.xyz), 0.0) - atten.x) * atten.y, 0.0, 1.0);
    float facing = max(dot(normal, toLight), 0.0);
#ifdef SPECULAR
    if (facing > 0.0)
    {
        float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), _Shininess * 128.0);
        specularLight += color.rgb * highlight * gloss * falloff * spot;
    }
#endif
    return color.rgb * facing * falloff * spot;
}
#endif

void main()
{
    highp vec2 mainCoords = texcoords.xy;
    highp vec2 bumpCoords = texcoords.zw;
    vec3 toEye = normalize(-eyePosition);
#ifdef PARALLAX
    vec3 eyeInTangentSpace = normalize(vec3(dot(toEye, eyeTangent), dot(toEye, eyeBinormal), dot(toEye, eyeNormal)));
    float height = texture2D(_ParallaxMap, bumpCoords).a * _Parallax - _Parallax * 0.5;
    vec2 shift = height * eyeInTangentSpace.xy / (eyeInTangentSpace.z + 0.42);
    mainCoords += shift;
    bumpCoords += shift;
#endif
    lowp vec4 texel = texture2D(_MainTex, mainCoords);
    lowp vec4 albedo = texel * _Color;
#ifdef DETAIL
    albedo.rgb *= texture2D(_Detail, bumpCoords).rgb * 2.0;
#endif
#ifdef ALPHATEST
    if (albedo.a < _Cutoff)
        discard;
#endif
    vec3 normal = normalize(eyeNormal);
#ifdef NORMALMAP
    vec3 tangentNormal = texture2D(_BumpMap, bumpCoords).rgb * 2.0 - 1.0;
    normal = normalize(tangentNormal.x * eyeTangent + tangentNormal.y * eyeBinormal + tangentNormal.z * eyeNormal);
#endif
#ifdef NOLIGHT
    vec3 color = albedo.rgb;
#else
    specularLight = vec3(0.0);
    vec3 light = glstate_lightmodel_ambient.rgb;
    light += diffuseLight(mirun_LightColor0, mirun_LightPosition0, mirun_LightAtten0, glstate_light0_spotDirection, normal, toEye, texel.a);
    light += diffuseLight(mirun_LightColor1, mirun_LightPosition1, mirun_LightAtten1, glstate_light1_spotDirection, normal, toEye, texel.a);
    light += diffuseLight(mirun_LightColor2, mirun_LightPosition2, mirun_LightAtten2, glstate_light2_spotDirection, normal, toEye, texel.a);
    light += diffuseLight(mirun_LightColor3, mirun_LightPosition3, mirun_LightAtten3, glstate_light3_spotDirection, normal, toEye, texel.a);
    vec3 color = albedo.rgb * light * 2.0;
#ifdef SPECULAR
    color += specularLight * _SpecColor.rgb * 2.0;
#endif
#endif
#ifdef ILLUMIN
    color += albedo.rgb * texture2D(_Illum, illumCoords).a;
#endif
#ifdef REFLECT
    vec3 reflectNormal = normalize(worldNormal);
#ifdef NORMALMAP
    reflectNormal = normalize(tangentNormal.x * worldTangent + tangentNormal.y * worldBinormal + tangentNormal.z * worldNormal);
#endif
    lowp vec4 reflection = textureCube(_Cube, reflect(worldView, reflectNormal));
    color += reflection.rgb * _ReflectColor.rgb * texel.a;
#endif
    gl_FragColor = vec4(color, albedo.a);
}
#endif
