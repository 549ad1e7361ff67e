#pragma once

#include <string>

// The built-in shaders that come in families, written from one template per
// family: the lit surfaces (Normal, Illumin, Reflect, Alpha and AlphaTest
// rows in their diffuse, bumped, specular, parallax, detail and vertex-lit
// forms) and the particle blends. Given a row name of the built-in resource
// table ("Normal-Bumped.shader"), the shader's text with its include lines
// still in it; empty for rows that are no family member.
std::string FamilyShaderText(const std::string& rowName);
