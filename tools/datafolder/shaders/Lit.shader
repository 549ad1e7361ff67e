Shader "@NAME@" {
  Properties {
@PROPERTIES@
  }
  SubShader {
    Tags { @TAGS@ }
    LOD 200
    Pass {
      Tags { "LightMode" = "Vertex" }
      @STATE@
      Program "vp" { SubProgram "gles " { "!!GLES
@DEFINES@
@include "Lit.glsl"
" } }
    }
  }
@FIXEDFUNCTION@
}
