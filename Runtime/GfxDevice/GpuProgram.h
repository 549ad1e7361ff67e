#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

class ShaderErrors;
namespace Glazier
{
class SubProgram;
}

// A compiled GPU program of a device.
class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    // Called before each draw with the program bound.
    virtual void ApplyForDraw() = 0;
    bool IsSupported() const { return !m_NotSupported; }
    int GetKind() const { return m_Kind; }

protected:
    int m_Kind = -1;
    bool m_NotSupported = false;
    bool m_Reserved = false;
};

// Where each named shader input lives in one compiled program (one block per
// fog variant).
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int name = -1;
        int index = -1;
        int arraySize = 1;
        std::uint8_t rows = 1;
        std::uint8_t columns = 4;
    };
    struct TextureParameter
    {
        int name = -1;
        int index = -1;
        int dimension = 0;
    };
    struct StateMatrixBinding
    {
        int index = -1;
        std::uint16_t rows = 0;
        std::uint16_t columns = 0;
    };

    void AddVectorParam(const char* name, int index, int componentCount);
    // A state-matrix name only records its binding; true then.
    bool AddMatrixParam(int index, const char* name, int rows, int columns);
    void AddTextureParam(int index, const char* name, int dimension);
    void MakeParamsReady();
    const ValueParameter* FindVectorParam(int name);
    const ValueParameter* FindMatrixParam(int name);

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const StateMatrixBinding& GetStateMatrix(int which) const { return m_StateMatrices[which]; }
    int GetValuesSize() const { return m_ValuesSize; }
    bool IsReady() const { return m_Status == kReady; }

private:
    enum Status
    {
        kChanged = 1,
        kReady = 2
    };
    using Lookup = std::vector<std::pair<int, int>>;
    const ValueParameter* Find(const Lookup& lookup, int name);

    std::vector<ValueParameter> m_ValueParams;
    Lookup m_VectorLookup;
    Lookup m_MatrixLookup;
    std::vector<TextureParameter> m_TextureParams;
    StateMatrixBinding m_StateMatrices[kStateMatrixCount];
    int m_ValuesSize = 0;
    int m_Status = kChanged;
};

// The GLSL ES program belongs to the ES 2.0 device, which installs its maker.
class GlslProgramHooks
{
public:
    virtual ~GlslProgramHooks() = default;
    virtual GpuProgram* CreateGlslProgram(const std::string&, Glazier::SubProgram*) { return nullptr; }
};

// Whether the running renderer can use a program text at all.
bool CanUseProgramText(const std::string& text);
// The program a device makes of a text, by the text's prefix; null (with the
// reason added to errors where there is one) when no device here uses it.
GpuProgram* CreateGpuProgramForRenderer(int renderer, Glazier::SubProgram* owner, const std::string& text,
                                        ShaderErrors& errors);
