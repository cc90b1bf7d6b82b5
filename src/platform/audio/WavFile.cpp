/*
 * Packs samples behind a fixed 44-byte header and unpacks them again. Numbers are built byte by
 * byte, lowest first, so the machine's own byte order does not matter. The reader looks for the
 * data chunk at that one place, so a WAV file with other chunks before it is refused.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
uint32_t Get32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // The unsigned cast keeps bytes above 0x7f from being sign-extended over the others.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t Get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string& error) {
  std::string b;
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  b += "RIFF";
  // The size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the data.
  Put32(b, 36 + data);
  b += "WAVEfmt ";
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, static_cast<uint32_t>(rate));
  Put32(b, static_cast<uint32_t>(rate) * 2);
  Put16(b, 2);
  Put16(b, 16);
  b += "data";
  Put32(b, data);
  // Clamping first keeps loud samples from wrapping round; -1 becomes -32767.
  for (float s : samples) Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  std::ofstream out(path, std::ios::binary);
  if (out) out.write(b.data(), static_cast<std::streamsize>(b.size()));
  // Closing flushes the buffer, so a late write failure still reaches the check below.
  if (out) out.close();
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ReadWav(const std::string& path, std::vector<float>& samples, int& rate, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size test comes first because the later reads need those 44 bytes. A file that cannot be
  // opened reads as empty and fails here too.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data") != 0 ||
      Get16(b, 20) != 1 || Get16(b, 22) != 1 || Get16(b, 34) != 16) {
    error = path + " is not a 16-bit mono PCM WAV file";
    return false;
  }
  rate = static_cast<int>(Get32(b, 24));
  // The smaller count wins, so a file cut short yields the samples it holds.
  size_t n = std::min<size_t>(Get32(b, 40) / 2, (b.size() - 44) / 2);
  samples.resize(n);
  for (size_t i = 0; i < n; ++i) samples[i] = static_cast<float>(static_cast<int16_t>(Get16(b, 44 + i * 2))) / 32767.0f;
  return true;
}
