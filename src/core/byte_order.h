#pragma once
// Little-endian integers in files, byte by byte: the one packer every binary format uses.

#include <cstdint>

namespace zarn {

inline void PutInt32LE(char* out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>((u >> 8) & 0xFF);
    out[2] = static_cast<char>((u >> 16) & 0xFF);
    out[3] = static_cast<char>((u >> 24) & 0xFF);
}

inline void PutInt16LE(char* out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out[0] = static_cast<char>(u & 0xFF);
    out[1] = static_cast<char>((u >> 8) & 0xFF);
}

inline uint32_t GetUInt32LE(const char* in) {
    const auto b = [in](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(in[i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

inline int32_t GetInt32LE(const char* in) { return static_cast<int32_t>(GetUInt32LE(in)); }

inline int16_t GetInt16LE(const char* in) {
    const auto b = [in](int i) { return static_cast<uint16_t>(static_cast<unsigned char>(in[i])); };
    return static_cast<int16_t>(static_cast<uint16_t>(b(0) | (b(1) << 8)));
}

}  // namespace zarn
