Shader "P" { SubShader { Pass { Program "vp" { SubProgram "gles " { Bind "vertex" vertex Keywords { "A" } Vector 0 [_V] Matrix 1 [_M] ConstBuffer "cb" 16 Float 2 [_F] BindCB "cb" 0 SetTexture 0 [_T] 2D "!!GLES
#line 3
" } SubProgram "opengl " { "x" } } Program "fp" { SubProgram { "y" } } ColorMaterial Emission } } /* a /* b */ */ }
#warning w
