#pragma once

#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

// The shader values the device keeps itself, written by cameras, lights,
// shadows and the shader runtime and read when GPU-program parameters are filled.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    Vector4f& GetVectorParam(int index) { return m_Vectors[index]; }
    const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
    Matrix4x4f& GetMatrixParam(int index) { return m_Matrices[index]; }
    const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
    Glazier::TexEnv& GetTexEnvParam(int index) { return m_TexEnvs[index]; }
    const Glazier::TexEnv& GetTexEnvParam(int index) const { return m_TexEnvs[index]; }

private:
    Vector4f m_Vectors[kBuiltinVectorParamCount];
    Matrix4x4f m_Matrices[kBuiltinMatrixParamCount];
    Glazier::TexEnv m_TexEnvs[kBuiltinTexEnvParamCount];
};
