#include "app/frontend/PngFile.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

// The PNG is encoded in memory and written here, where every write error is seen: stbi_write_png ignores
// what fwrite and fclose say, and would report a picture on a full disk as written. A file left half written is
// removed. False with the reason in `error`.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error) {
  std::vector<unsigned char> png;
  auto append = [](void* out, void* data, int size) {
    auto* into = static_cast<std::vector<unsigned char>*>(out);
    auto* bytes = static_cast<unsigned char*>(data);
    into->insert(into->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) {
    error = "the picture could not be encoded as PNG";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  int err = 0;
  if (std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fflush(f) != 0) err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
  if (!err) return true;
  error = std::strerror(err);
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return false;
}

