// A cube map over the sky cube, looked up by direction; a tint of 0.5 grey
// leaves it unchanged. A device without cube maps shows the tint alone.
Shader "RenderFX/Skybox Cubed" {
  Properties {
    _Tint ("Tint Color", Color) = (0.5,0.5,0.5,0.5)
    _Tex ("Cubemap", Cube) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Cull Off ZWrite Off Fog { Mode Off }
    Pass {
      Color [_Tint]
      SetTexture [_Tex] { combine texture * primary double, texture * primary double }
    }
  }
  SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Cull Off ZWrite Off Fog { Mode Off }
    Pass { Color [_Tint] }
  }
}
