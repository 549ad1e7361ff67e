/*
 * Hashes a byte range in one OpenSSL call and spells the digest as hexadecimal text. If OpenSSL
 * reports failure the result is an empty string.
 */
#include "Frameworks/foundation/Digest.h"

#include <openssl/evp.h>

namespace foundation {

namespace {

std::string digestHex(const EVP_MD* algorithm, std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, algorithm, nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // The high four bits come first: 0x3c gives '3', then 'c'.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace

std::string md5Hex(std::string_view bytes) { return digestHex(EVP_md5(), bytes); }

std::string sha1Hex(std::string_view bytes) { return digestHex(EVP_sha1(), bytes); }

}  // namespace foundation
