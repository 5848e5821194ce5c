// Hand-built PNG files for the image loading tests: the image data is one uncompressed deflate
// block, so every sample depth, colour type and ancillary chunk can be written exactly.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace pngtest {

inline std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t crc = ~0u;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

inline void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc32(body.data(), body.size()));
}

// A chunk written between the header and the image data (a palette, a transparency).
using ExtraChunk = std::pair<std::string, std::vector<std::uint8_t>>;

// The bytes of a PNG over `raw` (filtered rows, at most 65535 bytes).
inline std::vector<std::uint8_t> StoredPngBytes(int w, int h, int depth, int colorType,
                                                const std::vector<std::uint8_t>& raw,
                                                const std::vector<ExtraChunk>& extra = {}) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w));
    Be32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colorType), 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    for (const ExtraChunk& c : extra) Chunk(png, c.first.c_str(), c.second);
    std::vector<std::uint8_t> z = {0x78, 0x01, 0x01};
    const std::uint16_t len = static_cast<std::uint16_t>(raw.size());
    z.insert(z.end(), {static_cast<std::uint8_t>(len & 0xFF), static_cast<std::uint8_t>(len >> 8),
                       static_cast<std::uint8_t>(~len & 0xFF), static_cast<std::uint8_t>((~len >> 8) & 0xFF)});
    z.insert(z.end(), raw.begin(), raw.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    Be32(z, (b << 16) | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

inline bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return f.good();
}

inline bool WriteStoredPng(const std::string& path, int w, int h, int depth, int colorType,
                           const std::vector<std::uint8_t>& raw) {
    return WriteBytes(path, StoredPngBytes(w, h, depth, colorType, raw));
}

}  // namespace pngtest
