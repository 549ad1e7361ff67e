#pragma once
// XML property lists (the bundle's plists and settings files) to and from the
// one value type.

#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Reads <plist> holding one value: dict (in file order), array, string,
// integer, real, true, false, date and data. Malformed XML, an unknown
// element, a dict key without a value, a document declaring its own entities
// and a document nested deeper than any real plist all give nullopt. No DTD or
// other outside file is ever loaded.
std::optional<Value> propertyListParse(std::string_view xml);
// nullopt when the file cannot be read or does not hold a plist.
std::optional<Value> propertyListReadFile(const std::string& path);

// Writes a complete XML plist document. Plists have no null and no object
// reference, so such values are left out of their dict or array; at the top
// they give an empty <plist>.
std::string propertyListWrite(const Value& value);

}  // namespace foundation
