/*
 * Builds a PNG in memory as a signature followed by IHDR, IDAT and IEND chunks. The pixels go
 * through zlib one row at a time, so memory use follows the row width and the compressed size, not
 * the picture's area.
 */
#include "support/BombPng.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace enginetest {
namespace {

void Be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The length counts the data alone, while the CRC covers type and data but not the length.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string BombPng(int width, int height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  Be32(ihdr, static_cast<uint32_t>(width));
  Be32(ihdr, static_cast<uint32_t>(height));
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no filter, no interlace
  Chunk(png, "IHDR", ihdr);

  // Each row: filter byte 0 and `width` zero pixels, streamed through deflate.
  std::vector<unsigned char> row(static_cast<size_t>(width) + 1, 0);
  std::string idat;
  std::vector<unsigned char> out(1 << 16);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  // One pass more than there are rows: the last one gives no input and flushes the stream with
  // Z_FINISH.
  for (int y = 0; y <= height; ++y) {
    bool last = y == height;
    z.next_in = row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A full output buffer means deflate may hold more, so it runs again until space is left over.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  Chunk(png, "IDAT", idat);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace enginetest
