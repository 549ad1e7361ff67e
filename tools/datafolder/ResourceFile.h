#pragma once

#include <string>

class Object;

// An asset made from a file as a build imports it for Resources.Load: a PNG
// or JPEG picture (by its extension) becomes a texture, any other file a
// text asset of its bytes; either is named after the file without its
// extension. Null, with the reason in error, when the file cannot be read or
// its picture decoded. The engine must be running; the caller destroys it.
Object* MakeResourceFromFile(const std::string& path, std::string& error);
