/*
 * Hashes the bytes in one libcrypto call and spells the 20 digest bytes as hexadecimal text.
 */
#include "boot/sha1.hpp"

#include <array>
#include <openssl/evp.h>
#include <stdexcept>

namespace velmora {

std::string sha1(std::span<const std::uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1 ||
        length != 20) {
        throw std::runtime_error("OpenSSL SHA-1 failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, and leading zeros are kept: byte 0x0A becomes "0a".
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0xF];
    }
    return text;
}

} // namespace velmora
