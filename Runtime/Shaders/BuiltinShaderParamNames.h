#pragma once

// The names of the shader values the graphics device keeps itself. Each table
// lists its slots in index order; second names are extra spellings that find
// a slot but are never given back as its name.
enum
{
    kBuiltinVectorParamCount = 96,
    kBuiltinMatrixParamCount = 12,
    kBuiltinTexEnvParamCount = 14,
    kStateMatrixCount = 16
};

// Slots the base device touches by name.
enum
{
    kBuiltinVectorLightPosition0 = 4,
    kBuiltinVectorScale = 40
};

const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);
const char* GetStateMatrixName(int index);

// Exact, case-sensitive lookups (second names included); -1 when unknown.
int FindBuiltinVectorParam(const char* name);
int FindBuiltinMatrixParam(const char* name);
int FindBuiltinTexEnvParam(const char* name);
// The matrices a device computes per draw: model-view-projection, model-view,
// world, projection, inverse world, transposed and inverse-transposed
// model-view, the eight texture matrices and the normal matrix.
int FindStateMatrix(const char* name);
