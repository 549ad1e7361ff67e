#pragma once
// A field that can hold several values in order, such as a person's phone
// numbers or e-mail addresses.

#include <cstddef>
#include <string>
#include <vector>

namespace contacts {

class MultiValue {
public:
    MultiValue() = default;
    explicit MultiValue(std::vector<std::string> values) : values_(std::move(values)) {}

    std::size_t count() const { return values_.size(); }
    // index must be below count().
    const std::string& valueAtIndex(std::size_t index) const { return values_.at(index); }
    const std::vector<std::string>& allValues() const { return values_; }

    void addValue(std::string value) { values_.push_back(std::move(value)); }

private:
    std::vector<std::string> values_;
};

}  // namespace contacts
