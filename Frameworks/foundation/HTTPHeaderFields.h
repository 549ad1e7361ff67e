#pragma once
// HTTP header fields in the order they were set. Names compare without regard
// to case, as HTTP defines; setting a field that exists replaces its value in
// place.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

class HTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    void set(std::string name, std::string value);
    // Adds a further value: a repeated field joins its values with ", ".
    void add(std::string name, std::string_view value);
    std::optional<std::string> get(std::string_view name) const;
    bool remove(std::string_view name);

    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    bool operator==(const HTTPHeaderFields&) const = default;

private:
    Field* find(std::string_view name);

    std::vector<Field> fields_;
};

}  // namespace foundation
