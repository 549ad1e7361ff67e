#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform highp vec4 _BlurRadius4;
#ifdef ROTATED
uniform sampler2D mirun_RandomRotation16;
#endif
void main()
{
    highp vec2 radius = _BlurRadius4.xy * _MainTex_TexelSize.xy;
#ifdef ROTATED
    vec2 turn = texture2D(mirun_RandomRotation16, gl_FragCoord.xy / 16.0).xy * 2.0 - 1.0;
    mat2 rotation = mat2(turn.x, turn.y, -turn.y, turn.x);
#else
    mat2 rotation = mat2(1.0);
#endif
    float shadow = texture2D(_MainTex, uv).r;
    shadow += texture2D(_MainTex, uv + rotation * vec2(radius.x, 0.0)).r;
    shadow += texture2D(_MainTex, uv - rotation * vec2(radius.x, 0.0)).r;
    shadow += texture2D(_MainTex, uv + rotation * vec2(0.0, radius.y)).r;
    shadow += texture2D(_MainTex, uv - rotation * vec2(0.0, radius.y)).r;
    gl_FragColor = vec4(shadow / 5.0);
}
#endif
