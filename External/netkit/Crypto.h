#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace netkit {

using Digest = std::array<std::uint8_t, 32>;
using KeyBytes = std::array<std::uint8_t, 32>;

// Bytes from the operating system's random source; aborts when none is
// available, since keys and nonces must never be guessable.
void RandomBytes(void* out, std::size_t count);

Digest HmacSha256(const void* key, std::size_t keyLength, const void* data, std::size_t dataLength);
Digest Sha256(const void* data, std::size_t length);
// Compares without an early exit, so timing tells nothing about the match.
bool DigestsEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t length);

// One side's X25519 key pair for agreeing a session key.
struct KeyPair {
    KeyBytes privateKey{};
    KeyBytes publicKey{};

    static KeyPair Generate();
    // The shared secret with the other side's public key; none for a key the
    // library refuses (such as an all-zero one).
    std::optional<KeyBytes> Agree(const KeyBytes& otherPublicKey) const;
};

}  // namespace netkit
