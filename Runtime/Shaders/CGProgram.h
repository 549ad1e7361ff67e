/*
 * Extends the text asset with a program's text and name, held as plain members that callers set,
 * and reports the program name as its script name.
 */
#pragma once

#include <string>

#include "Runtime/Shaders/TextAsset.h"

// A program text asset. Its two run-time strings are not stored; the second
// names the program.
class CGProgram final : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 109;
    static constexpr const char* kClassName = "CGProgram";
    static constexpr bool kIsAbstract = false;

    CGProgram(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode) {}

    int GetClassID() const override { return kClassID; }
    // Returns a copy, empty until SetProgramName has been called with some text.
    std::string GetScriptName() const override { return m_ProgramName; }

    // Writes only this member; the base asset's own content is not touched.
    void SetProgramText(const std::string& text) { m_ProgramText = text; }
    const std::string& GetProgramText() const { return m_ProgramText; }
    void SetProgramName(const std::string& name) { m_ProgramName = name; }

private:
    std::string m_ProgramText;
    std::string m_ProgramName;
};
