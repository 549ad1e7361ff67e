/*
 * Wraps OpenSSL for the random bytes, SHA-256 digests, keyed digests and X25519 key agreement used
 * by the kit. KeyPair::Generate draws its private key from RandomBytes and derives the public
 * half; each side then passes the other's public key to Agree, and both arrive at the same 32-byte
 * secret. Failing to get random bytes or make a key pair ends the process, while a failed
 * agreement is returned to the caller as an empty result.
 */
#include "External/netkit/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace netkit {

namespace {

// These deleters let the early returns below release OpenSSL objects without explicit cleanup.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_PKEY_CTX, ContextFree>;

}  // namespace

void RandomBytes(void* out, std::size_t count)
{
    if (RAND_bytes(static_cast<unsigned char*>(out), int(count)) != 1) {
        std::fputs("netkit: no random source\n", stderr);
        std::abort();
    }
}

Digest HmacSha256(const void* key, std::size_t keyLength, const void* data, std::size_t dataLength)
{
    // For a zero-length key this gives HMAC a real address in place of the caller's pointer, which
    // may be null.
    static const unsigned char kEmptyKey = 0;
    Digest digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), keyLength ? key : &kEmptyKey, int(keyLength), static_cast<const unsigned char*>(data), dataLength,
         digest.data(), &length);
    return digest;
}

Digest Sha256(const void* data, std::size_t length)
{
    Digest digest{};
    SHA256(static_cast<const unsigned char*>(data), length, digest.data());
    return digest;
}

bool DigestsEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t length)
{
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < length; ++i)
        difference |= std::uint8_t(a[i] ^ b[i]);
    return difference == 0;
}

KeyPair KeyPair::Generate()
{
    KeyPair pair;
    // X25519 accepts any 32 bytes as a private key, fixing the required bits itself when it uses
    // them, so random bytes need no filtering.
    RandomBytes(pair.privateKey.data(), pair.privateKey.size());
    Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, pair.privateKey.data(), pair.privateKey.size()));
    std::size_t length = pair.publicKey.size();
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), pair.publicKey.data(), &length) != 1) {
        std::fputs("netkit: X25519 unavailable\n", stderr);
        std::abort();
    }
    return pair;
}

std::optional<KeyBytes> KeyPair::Agree(const KeyBytes& otherPublicKey) const
{
    Key own(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privateKey.data(), privateKey.size()));
    Key other(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, otherPublicKey.data(), otherPublicKey.size()));
    if (!own || !other)
        return std::nullopt;
    Context context(EVP_PKEY_CTX_new(own.get(), nullptr));
    KeyBytes secret{};
    std::size_t length = secret.size();
    // The steps run in the order OpenSSL needs: init, set the peer, derive. length goes in as the
    // buffer size and comes back as the bytes written.
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 || EVP_PKEY_derive_set_peer(context.get(), other.get()) != 1 ||
        EVP_PKEY_derive(context.get(), secret.data(), &length) != 1 || length != secret.size())
        return std::nullopt;
    return secret;
}

}  // namespace netkit
