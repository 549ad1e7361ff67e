#pragma once

#include <cstdint>
#include <vector>

class Object;
class SerializedFileWriter;

// File IDs in the built-in resource table: the material primitives are drawn
// with, and the diffuse shader it names, which the shader writers add.
constexpr std::int32_t kDefaultDiffuseMaterialFileID = 10302;
constexpr std::int32_t kNormalDiffuseShaderFileID = 7;

// Adds "Default-Diffuse.mat": white, untextured, naming the diffuse shader by
// its file ID. Its saved properties are the diffuse shader's "_Color" and
// "_MainTex". The engine must be running; the caller destroys the returned
// objects once the file is written.
std::vector<Object*> AddDefaultDiffuseMaterial(SerializedFileWriter& writer);
