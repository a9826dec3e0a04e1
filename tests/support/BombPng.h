#pragma once
// A valid grey PNG of any size whose pixels are all black. Black rows deflate to almost
// nothing, so a picture of gigabytes fits in a small file: a decompression bomb.
#include <string>

namespace enginetest {

// The file's bytes; `width` x `height` 8-bit grey pixels.
std::string BombPng(int width, int height);

}  // namespace enginetest
