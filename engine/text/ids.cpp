/*
 * Makes random UUIDs, SHA-256 digests, CRC-32 checksums and lowercase hex text. UUIDs and digests
 * both end in hexEncode. Only digests need libcrypto, whose functions are looked up at run time;
 * random bytes come from the kernel and checksums from zlib.
 */
#include "text/ids.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <zlib.h>

#include "utils/system_library.h"

namespace tarvano::text {

namespace {

#define TARVANO_TEXT_OF(x) #x
// The extra step expands the argument before # turns it into text: a version macro defined as 3
// gives "3", while TARVANO_TEXT_OF alone would give the macro's name.
#define TARVANO_TEXT(x) TARVANO_TEXT_OF(x)

// libcrypto comes with the first digest: loading it cost every start-up
// several milliseconds before the first frame, for digests that come later.
utils::SystemLibrary& crypto() {
  static utils::SystemLibrary library("libcrypto.so." TARVANO_TEXT(OPENSSL_SHLIB_VERSION));
  return library;
}

std::string sha256HexOf(const void* data, std::size_t size) {
  // Both lookups run once, on the first digest, and later calls reuse the pointers. If a lookup
  // throws, the static stays uninitialised and the next call tries again.
  static const auto digestOf = crypto().function<decltype(&EVP_Digest)>("EVP_Digest");
  static const auto sha256 = crypto().function<decltype(&EVP_sha256)>("EVP_sha256");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (digestOf(data, size, digest, &length, sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 digest failed");
  }
  return hexEncode(digest, length);
}

}  // namespace

std::string uuidV4() {
  std::uint8_t b[16];
  // The kernel's generator, which libcrypto's own is seeded from.
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // resumes at the first unfilled byte.
  while (filled < sizeof b) {
    const ssize_t got = getrandom(b + filled, sizeof b - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::runtime_error(std::string("no random bytes for a UUID: ") + std::strerror(errno));
    filled += static_cast<std::size_t>(got);
  }
  // The low four bits stay random: 0xAB becomes 0x4B.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  // The low six bits stay random: 0xFF becomes 0xBF, so this byte's first hex digit is 8, 9, a or
  // b.
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // variant 10xx
  const std::string hex = hexEncode(b, sizeof b);
  // Sixteen bytes give 32 digits, cut 8-4-4-4-12; with four hyphens the result has 36 characters.
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
         hex.substr(20);
}

std::string sha256Hex(std::string_view bytes) { return sha256HexOf(bytes.data(), bytes.size()); }

std::string sha256Hex(const std::vector<std::uint8_t>& bytes) { return sha256HexOf(bytes.data(), bytes.size()); }

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t seed) {
  // zlib answers a null buffer with the initial value, not the seed.
  if (size == 0) return seed;
  // Passing the result for one piece as the seed for the next gives the checksum of both pieces
  // joined.
  uLong crc = seed;
  // zlib takes 32-bit lengths; feed larger buffers in blocks.
  constexpr std::size_t kBlock = 1u << 30;
  // A buffer of 2.5 GiB takes three rounds: two of 1 GiB and one of half that.
  while (size > 0) {
    const std::size_t n = std::min(size, kBlock);
    crc = ::crc32(crc, data, static_cast<uInt>(n));
    data += n;
    size -= n;
  }
  return static_cast<std::uint32_t>(crc);
}

std::uint32_t crc32(std::string_view bytes, std::uint32_t seed) {
  return crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), seed);
}

std::string hexEncode(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High nibble first, so 0x3F becomes "3f" and leading zeros are kept.
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

std::string hexEncode(std::string_view bytes) {
  return hexEncode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string hexEncode(const std::vector<std::uint8_t>& bytes) { return hexEncode(bytes.data(), bytes.size()); }

}  // namespace tarvano::text
