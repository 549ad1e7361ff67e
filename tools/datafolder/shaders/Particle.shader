Shader "@NAME@" {
  Properties {
@PROPERTIES@
    _MainTex ("Particle Texture", 2D) = "white" {}
  }
  Category {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Cull Off ZWrite Off Fog { Color (0,0,0,0) }
    @STATE@
    SubShader {
      Pass {
        @STAGES@
      }
    }
  }
}
