#pragma once

#include <vector>

class Object;
class SerializedFileWriter;

// Adds every non-shader object of the built-in resource table that the
// font and particle writers do not: the primitive meshes, the pictures, the
// default diffuse material, the default GUI skin and the script assets. The
// engine must be running; the returned objects are destroyed with
// DestroyDefaultAssets once the file is written.
std::vector<Object*> AddDefaultAssets(SerializedFileWriter& writer);
void DestroyDefaultAssets(std::vector<Object*>& assets);
