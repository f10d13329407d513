#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Identifiers and digests.
namespace tarvano::text {

// A random (version 4) UUID in lower-case 8-4-4-4-12 form, from the
// cryptographic random generator. Throws std::runtime_error if the
// generator cannot supply bytes.
std::string uuidV4();

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);
std::string sha256Hex(const std::vector<std::uint8_t>& bytes);

// CRC-32 (ISO-HDLC, the zip/PNG checksum; "123456789" -> 0xCBF43926).
// Pass the previous result as seed to continue over a further block.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t seed = 0);
std::uint32_t crc32(std::string_view bytes, std::uint32_t seed = 0);

// Lower-case hex, two digits per byte.
std::string hexEncode(std::string_view bytes);
std::string hexEncode(const std::vector<std::uint8_t>& bytes);
std::string hexEncode(const std::uint8_t* data, std::size_t size);

}  // namespace tarvano::text
