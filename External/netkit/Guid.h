#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace netkit {

// A peer's random 64-bit identity, chosen when the peer is made and exchanged
// when a connection is set up. Zero is the unassigned value.
struct Guid {
    std::uint64_t value = 0;

    static Guid Random();
    // Decimal text of the whole 64-bit value, as ToString writes it.
    static std::optional<Guid> Parse(std::string_view text);

    bool IsUnassigned() const { return value == 0; }
    std::string ToString() const { return std::to_string(value); }

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace netkit
