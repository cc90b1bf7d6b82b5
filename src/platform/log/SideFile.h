#pragma once
// A file the game appends lines to beside the save (the log, the analytics file). Its lines are written only while
// the file system keeps room for the save: at least `ReserveFor(size of the file system)` bytes stay free, so a
// filling disk costs lines of these files, never progress. Lines that find no room are dropped and counted; the
// first line written once there is room again reports how many (see Append).
// Main thread only.
#include <chrono>
#include <cstdint>
#include <string>

class SideFile {
 public:
  SideFile() = default;
  ~SideFile() { Close(); }
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;

  // Opens `path` for appending; false when it cannot be opened (nothing is written then).
  bool Open(const std::string& path);
  void Close();
  bool isOpen() const { return mFd >= 0; }

  // Appends `line` and a newline in one write, when there is room; a line the disk takes only in part is cut off
  // again, so the file holds whole lines. Returns the lines dropped since the last one
  // written (so the caller can say so) when this one is written, or -1 when this one is dropped too.
  long long Append(const std::string& line);
  uint64_t dropped() const { return mDropped; }

  // Bytes kept free for the save on a file system of `total` bytes: half of a small one, 4 MB of a large one.
  static uint64_t ReserveFor(uint64_t total);
  // How long a look at the free space is trusted, and for how many bytes written by this file.
  static constexpr std::chrono::milliseconds kRecheck{1000};
  static constexpr uint64_t kRecheckBytes = 8 * 1024;

 private:
  bool HasRoom(size_t bytes);

  int mFd = -1;
  std::string mPath;
  uint64_t mDropped = 0;
  uint64_t mFree = 0, mReserve = 0;  // at the last look, less what was written since
  uint64_t mWrittenSinceLook = 0;
  std::chrono::steady_clock::time_point mCheckedAt{};
};
