// Fingerprints that do not come from this code: SHA-256 (by nettle) of the four frames
// at two sizes, as an implementation written apart from this one computed them. Shared
// by the tests of the frames drawn in memory and of the pictures the program exports.
#pragma once

#include <nettle/sha2.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace golden {

inline std::string Sha256(const std::vector<std::uint8_t>& bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), bytes.data());
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  std::string hex;
  for (const std::uint8_t b : digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xF];
  }
  return hex;
}

// Of each demonstration's frame, its palette indices row after row.
struct FramesCase {
  int width;
  int height;
  std::array<const char*, 4> sha256;
};
inline void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

inline constexpr std::array<FramesCase, 2> kFrames{{
    {640,
     480,
     {"48530dceed6401b21a0feda1c3cfd9045116403c0746a1159fc8ae759fedc8bd",
      "ddddd060201428e4679bc62cd2d8d6b25c935dac72c410dcadd3339dbec57b5a",
      "6812d93768050730ad5cf6fa7ca60bc98b92a057e06253b770cd2342703b9686",
      "0db90be5b6702d0c1e5c460442d7488005591f1de9d7f9d917759c8c78b37ec1"}},
    {640,
     400,
     {"efd0ed00715f085bcad8c69be14bd0003b9c461d5363e6555c9d106d8376cb80",
      "10d0da025e28b6f46c817215a6787c93daac366169d68dab9fa830e65878e18d",
      "0ebb875f26f67ca73e07b79fe671d05147ce5bfb41c500e258f20d7aaa877eaf",
      "e9fbe79be03c290e6737876f4f8e26ba541da23b491e9423e646cdd08d8d931c"}},
}};

}  // namespace golden
