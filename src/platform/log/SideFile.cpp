#include "platform/log/SideFile.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

bool SideFile::Open(const std::string& path) {
  Close();
  mPath = path;
  mFd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  mCheckedAt = {};
  return mFd >= 0;
}

void SideFile::Close() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
}

uint64_t SideFile::ReserveFor(uint64_t total) { return std::min<uint64_t>(4u << 20, total / 2); }

bool SideFile::HasRoom(size_t bytes) {
  auto now = std::chrono::steady_clock::now();
  if (mCheckedAt == std::chrono::steady_clock::time_point{} || now - mCheckedAt >= kRecheck ||
      mWrittenSinceLook >= kRecheckBytes) {
    mCheckedAt = now;
    mWrittenSinceLook = 0;
    struct statvfs fs {};
    if (statvfs(mPath.c_str(), &fs) == 0) {
      uint64_t total = static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize;
      mFree = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
      mReserve = ReserveFor(total);
    } else {
      mFree = UINT64_MAX;  // nothing to tell: the write says whether it fits
      mReserve = 0;
    }
  }
  // Between two looks, what this file wrote is taken off the free space seen at the last one (other files on the
  // disk are seen at the next look).
  return mFree >= mReserve + bytes;
}

long long SideFile::Append(const std::string& line) {
  if (mFd < 0) return -1;
  if (!HasRoom(line.size() + 1)) {
    ++mDropped;
    return -1;
  }
  std::string text = line + "\n";
  off_t end = ::lseek(mFd, 0, SEEK_END);
  ssize_t n = ::write(mFd, text.data(), text.size());
  if (n != static_cast<ssize_t>(text.size())) {
    if (n > 0 && end >= 0) {
      int cut = ::ftruncate(mFd, end);  // should the cut fail, the part only runs into the next line
      (void)cut;
    }
    // Out of space (or the file system failed): no room until the next look says otherwise.
    mFree = 0;
    mCheckedAt = std::chrono::steady_clock::now();
    ++mDropped;
    return -1;
  }
  mFree = mFree >= text.size() ? mFree - text.size() : 0;
  mWrittenSinceLook += text.size();
  return static_cast<long long>(std::exchange(mDropped, 0));
}
