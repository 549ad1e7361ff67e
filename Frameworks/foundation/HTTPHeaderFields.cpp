/*
 * Keeps header fields in a flat vector and finds them by a linear scan that ignores letter case.
 * Both set and add look a name up before appending, so a name has at most one entry, which keeps
 * the spelling and position it was first given.
 */
#include "Frameworks/foundation/HTTPHeaderFields.h"

#include <algorithm>
#include <cctype>

namespace foundation {

namespace {

bool headerNamesMatch(std::string_view a, std::string_view b) {
    // The size test must come first, because std::equal reads as many characters from b as a has.
    // The unsigned char parameters keep bytes above 127 from reaching tolower as negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

HTTPHeaderFields::Field* HTTPHeaderFields::find(std::string_view name) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const Field& field) { return headerNamesMatch(field.first, name); });
    // The pointer leads into the vector, so it holds only until the next insertion or removal.
    return it == fields_.end() ? nullptr : &*it;
}

void HTTPHeaderFields::set(std::string name, std::string value) {
    if (Field* field = find(name)) {
        field->second = std::move(value);
    } else {
        fields_.emplace_back(std::move(name), std::move(value));
    }
}

void HTTPHeaderFields::add(std::string name, std::string_view value) {
    if (Field* field = find(name)) {
        field->second.append(", ").append(value);
    } else {
        fields_.emplace_back(std::move(name), std::string(value));
    }
}

std::optional<std::string> HTTPHeaderFields::get(std::string_view name) const {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const Field& field) { return headerNamesMatch(field.first, name); });
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

bool HTTPHeaderFields::remove(std::string_view name) {
    // The count of erased entries gives the answer, so an absent name yields false.
    return std::erase_if(fields_, [&](const Field& field) { return headerNamesMatch(field.first, name); }) > 0;
}

}  // namespace foundation
