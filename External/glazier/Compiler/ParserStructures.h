#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/PassTextureStage.h"
#include "External/glazier/Library/ShaderValues.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Glazier
{
// Tag id to tag id, as written in Tags blocks.
using ParserTagMap = std::map<int, int>;

// The property id of a name of the text.
int PropertyIdOf(const std::string& name);

// A colour value of four literal components and no property.
ColorValue MakeLiteralColor(float r, float g, float b, float a);

// The render state of one scope of the language; a scope starts as a copy
// of the scope around it, so passes inherit what categories and subshaders
// set.
struct ParserState
{
    ParserState();

    std::string name;
    int zTest = 4;
    int alphaTest = 0;
    FloatValue alphaRef;
    FloatValue shininess;
    int cull = 2;
    bool zWrite = true;
    bool lighting = false;
    bool alphaToMask = false;
    int blendSrc = 1;
    int blendDst = 0;
    int blendSrcAlpha = 1;
    int blendDstAlpha = 0;
    int blendOp = 0;
    int blendOpAlpha = 0;
    int colorMask = 15;
    ColorValue color;
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emission;
    bool separateSpecular = false;
    FloatValue fogStart;
    FloatValue fogEnd;
    FloatValue fogDensity;
    ColorValue fogColor;
    int fogMode = -1;
    float offsetFactor = 0.0f;
    float offsetUnits = 0.0f;
    int colorMaterial = 0;
    ChannelBindings bindings;
    ParserTagMap tags;
    int lod = 0;
};

enum ParserPropertyType
{
    kParserPropertyColor = 0,
    kParserPropertyVector = 1,
    kParserPropertyFloat = 2,
    kParserPropertyRange = 3,
    kParserPropertyTexture = 4
};

struct ParserTextureDefault
{
    std::string matrixName;
    std::string textureName;
    int dimension = 5;
    int texGenMode = 0;
};

struct ParserProperty
{
    std::string name;
    std::string description;
    int type = kParserPropertyFloat;
    // Colour or vector: the components; float: the first; range: default,
    // minimum, maximum.
    float defaults[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ParserTextureDefault texture;
};

enum ParserPassKind
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2
};

struct ParserBasePass
{
    explicit ParserBasePass(int inKind) : kind(inKind) {}
    virtual ~ParserBasePass() = default;

    int kind;
};

// A parsed SetTexture is already the stage the runtime pass keeps.
using ParserTextureStage = PassTextureStage;

struct ParserValueParameter
{
    std::string name;
    int index = 0;
    int components = 1;
};

struct ParserMatrixParameter
{
    std::string name;
    int index = 0;
    int rows = 4;
};

struct ParserTextureParameter
{
    std::string name;
    int unit = 0;
    int dimension = 0;
};

struct ParserConstantBuffer
{
    std::string name;
    int size = 0;
    std::vector<ParserValueParameter> values;
    std::vector<ParserMatrixParameter> matrices;
};

// One compiled variant of a GPU program and what it reads.
struct ParserSubProgram
{
    ParserSubProgram();

    std::string source;
    ChannelBindings bindings;
    ShaderKeywordSet keywords;
    std::vector<ParserValueParameter> values;
    std::vector<ParserMatrixParameter> matrices;
    std::vector<ParserTextureParameter> textures;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<std::pair<std::string, int>> bufferBindings;
};

using ParserProgramList = std::vector<ParserSubProgram>;

enum ParserProgramSlot
{
    kParserProgramVertex = 1,
    kParserProgramFragment = 2,
    kParserProgramSlotCount = 3
};

struct ParserPass final : ParserBasePass
{
    ParserPass() : ParserBasePass(kParserPassNormal) {}

    ParserState state;
    std::vector<ParserTextureStage> stages;
    // Slot 0 is never filled by the language.
    std::unique_ptr<ParserProgramList> programs[kParserProgramSlotCount];
};

struct ParserUsePass final : ParserBasePass
{
    ParserUsePass() : ParserBasePass(kParserPassUse) {}

    // "Shader name/PASS NAME".
    std::string name;
};

struct ParserGrabPass final : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}

    std::string name;
    std::string textureName;
    ParserTagMap tags;
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    ParserTagMap tags;
    int lod = 0;
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};
} // namespace Glazier
