/*
 * Chooses and creates the data directory and guards it with an advisory file lock. The lock
 * belongs to the open descriptor in mFd, not to the file's existence, so the lock file stays on
 * disk after Release and a leftover one blocks nobody.
 */
#include "platform/store/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log/Log.h"

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

std::string DefaultDataDir() {
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/crudeworks";
  std::string home = Env("HOME");
  if (!home.empty()) return home + "/.local/share/crudeworks";
  return "./crudeworks-data";
}

bool EnsureDir(const std::string& path) {
  if (path.empty()) return true;  // the current directory
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  std::error_code isDirError;
  // The directory's presence decides, not the creation error; `ec` only supplies the reason to
  // log.
  if (std::filesystem::is_directory(path, isDirError)) return true;
  Log::Error("[STORE] Cannot create the directory {0}: {1}", path,
             ec ? ec.message() : std::string("a file of that name is in the way"));
  return false;
}

std::string SavePath(const std::string& dir) {
  // An empty directory means the current one, not the file system root.
  return dir.empty() ? std::string("save.db") : dir + "/save.db";
}

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string& reason) {
  // Lets go of an earlier lock first: a second descriptor on the same file would conflict with our
  // own and report Busy.
  Release();
  std::string path = (dir.empty() ? std::string(".") : dir) + "/crudeworks.lock";
  // Close-on-exec keeps a launched program from inheriting the descriptor, which would hold the
  // lock after the game ends.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only directory may still have one
  if (fd < 0) {
    reason = fmt::format("cannot make the lock file {0}: {1}", path, std::strerror(errno));
    return Result::Unavailable;
  }
  // Non-blocking, so a held lock fails at once instead of waiting for the other game to quit.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may overwrite errno.
    int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) {
      reason = fmt::format("another game is running on the data directory {0}", dir.empty() ? "." : dir);
      return Result::Busy;
    }
    reason = fmt::format("cannot lock {0}: {1}", path, std::strerror(err));
    return Result::Unavailable;
  }
  mFd = fd;
  return Result::Held;
}

void DataDirLock::Release() {
  if (mFd < 0) return;
  close(mFd);  // closing the only descriptor releases the lock
  mFd = -1;
}
