#pragma once
// Where an installation keeps its save database, log and analytics files.
#include <string>

// $XDG_DATA_HOME/crudeworks, else $HOME/.local/share/crudeworks, else ./crudeworks-data.
// A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
std::string DefaultDataDir();
// Creates the directory and its parents; true when it exists afterwards (the reason is logged otherwise).
bool EnsureDir(const std::string& path);
// The save database inside a data directory.
std::string SavePath(const std::string& dir);

// One game per data directory: an exclusive lock on <dir>/crudeworks.lock, held while this object lives (and
// released by the system when the process dies, so a kill leaves nothing stale behind).
class DataDirLock {
 public:
  enum class Result { Held, Busy, Unavailable };
  DataDirLock() = default;
  ~DataDirLock() { Release(); }
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // Busy when another process (or another lock in this one) holds the directory. Unavailable when no lock file
  // can be made or opened (a read-only directory without one): nothing can be saved there, so the game goes on.
  Result Acquire(const std::string& dir, std::string& reason);
  void Release();
  bool held() const { return mFd >= 0; }

 private:
  int mFd = -1;
};
