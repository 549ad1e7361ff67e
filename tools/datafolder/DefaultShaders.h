#pragma once

#include <string>
#include <vector>

class Object;
class SerializedFileWriter;
class Shader;

// The shader rows of the engine's built-in resource table, each made from
// the shader sources kept in tools/datafolder/shaders.

// The text of a row's shader ("Normal-Diffuse.shader"), ready to parse;
// empty when the name is no shader row.
std::string DefaultShaderText(const std::string& rowName);

// A new shader of a row's text; null when the name is no shader row. The
// engine must be running; the caller destroys the shader.
Shader* MakeDefaultShader(const std::string& rowName);

// Adds every shader row to the default resource file under its file ID,
// except the shaders the font and the particle material are made with
// (those makers write them), and destroys them when it goes: keep it until
// the file is written.
class DefaultShadersInFile
{
public:
    explicit DefaultShadersInFile(SerializedFileWriter& writer);
    ~DefaultShadersInFile();
    DefaultShadersInFile(const DefaultShadersInFile&) = delete;
    DefaultShadersInFile& operator=(const DefaultShadersInFile&) = delete;

private:
    std::vector<Shader*> m_Shaders;
};

// Lists every shader row in the script mapper among the managers, under its
// declared name, as a reference into the default resource file: what finds
// shaders by name (Shader.Find, the camera's depth shaders) finds the
// built-in ones too. The shaders named go when it goes: keep it until the
// file of the managers is written.
class DefaultShadersInScriptMapper
{
public:
    DefaultShadersInScriptMapper(const std::vector<Object*>& managers, SerializedFileWriter& writer);
    ~DefaultShadersInScriptMapper();
    DefaultShadersInScriptMapper(const DefaultShadersInScriptMapper&) = delete;
    DefaultShadersInScriptMapper& operator=(const DefaultShadersInScriptMapper&) = delete;

private:
    std::vector<Shader*> m_Shaders;
};
