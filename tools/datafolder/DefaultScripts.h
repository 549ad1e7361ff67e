#pragma once

#include <cstdint>
#include <vector>

class Object;
class SerializedFileWriter;

// The GUI skin script's file ID in the built-in resource table.
constexpr std::int32_t kGUISkinScriptFileID = 12001;

// Adds the script assets of the built-in table, each naming its class of the
// engine assembly: the permission dialog, the terrain and the GUI skin. The
// caller destroys the returned objects once the file is written.
std::vector<Object*> AddDefaultScripts(SerializedFileWriter& writer);
