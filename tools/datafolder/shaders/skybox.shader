// Six textures on the six faces of the sky cube, one pass a face in the
// order the sky draws them; a tint of 0.5 grey leaves them unchanged.
Shader "RenderFX/Skybox" {
  Properties {
    _Tint ("Tint Color", Color) = (0.5,0.5,0.5,0.5)
    _FrontTex ("Front (+Z)", 2D) = "white" {}
    _BackTex ("Back (-Z)", 2D) = "white" {}
    _LeftTex ("Left (+X)", 2D) = "white" {}
    _RightTex ("Right (-X)", 2D) = "white" {}
    _UpTex ("Up (+Y)", 2D) = "white" {}
    _DownTex ("Down (-Y)", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Cull Off ZWrite Off Fog { Mode Off }
    Color [_Tint]
    Pass { SetTexture [_FrontTex] { combine texture * primary double, texture * primary double } }
    Pass { SetTexture [_BackTex] { combine texture * primary double, texture * primary double } }
    Pass { SetTexture [_LeftTex] { combine texture * primary double, texture * primary double } }
    Pass { SetTexture [_RightTex] { combine texture * primary double, texture * primary double } }
    Pass { SetTexture [_UpTex] { combine texture * primary double, texture * primary double } }
    Pass { SetTexture [_DownTex] { combine texture * primary double, texture * primary double } }
  }
}
