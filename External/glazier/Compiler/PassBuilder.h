#pragma once

#include "External/glazier/Compiler/ParserStructures.h"

class ShaderErrors;

namespace Glazier
{
class Pass;
class Program;
class SubShader;

// A normal pass: its fixed-function state (with device state objects when a
// device exists), bindings, tags, programs and texture stages. The property
// ids the pass reads are added to owner's used properties.
Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, SubShader& owner);
Pass* BuildGrabPass(const ParserGrabPass& parsed);
// The variants the running device can use, with their parameters; texts meant
// for other devices are left out quietly.
Program* BuildProgram(const ParserProgramList& variants, ShaderErrors& errors);
} // namespace Glazier
