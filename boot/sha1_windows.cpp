#ifdef _WIN32

#include "boot/sha1.hpp"

// bcrypt.h needs the types of windows.h first.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <array>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

constexpr const char* kProviderFailed = "Windows SHA-1 provider failed";
constexpr ULONG kDigestBytes = 20;

void check(NTSTATUS status) {
    if (status < 0) {
        throw std::runtime_error(kProviderFailed);
    }
}

// Owners so that both handles are released on every path, failures included.
struct Algorithm {
    BCRYPT_ALG_HANDLE handle = nullptr;
    ~Algorithm() {
        if (handle != nullptr) {
            BCryptCloseAlgorithmProvider(handle, 0);
        }
    }
};

struct Hash {
    BCRYPT_HASH_HANDLE handle = nullptr;
    ~Hash() {
        if (handle != nullptr) {
            BCryptDestroyHash(handle);
        }
    }
};

} // namespace

std::string sha1(std::span<const std::uint8_t> bytes) {
    Algorithm algorithm;
    check(BCryptOpenAlgorithmProvider(&algorithm.handle, BCRYPT_SHA1_ALGORITHM, nullptr, 0));
    DWORD objectLength = 0;
    ULONG written = 0;
    check(BCryptGetProperty(algorithm.handle, BCRYPT_OBJECT_LENGTH,
                            reinterpret_cast<PUCHAR>(&objectLength), sizeof objectLength, &written,
                            0));
    // Declared before the hash owner, so the hash object outlives its handle.
    std::vector<UCHAR> object(objectLength);
    Hash hash;
    check(BCryptCreateHash(algorithm.handle, &hash.handle, object.data(), objectLength, nullptr, 0,
                           0));
    check(BCryptHashData(hash.handle, const_cast<PUCHAR>(bytes.data()),
                         static_cast<ULONG>(bytes.size()), 0));
    std::array<UCHAR, kDigestBytes> digest{};
    check(BCryptFinishHash(hash.handle, digest.data(), kDigestBytes, 0));

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const UCHAR byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

} // namespace velmora

#endif
