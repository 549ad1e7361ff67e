  SubShader {
    Tags { @TAGS@ }
    LOD 100
    Pass {
      Tags { "LightMode" = "Vertex" }
      @STATE@
      @LIGHTING@
      @STAGES@
    }
  }
