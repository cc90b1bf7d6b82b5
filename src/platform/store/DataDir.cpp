#include "platform/store/DataDir.h"

#include <cstdlib>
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
  if (std::filesystem::is_directory(path, isDirError)) return true;
  Log::Error("[STORE] Cannot create the directory {0}: {1}", path,
             ec ? ec.message() : std::string("a file of that name is in the way"));
  return false;
}

std::string SavePath(const std::string& dir) {
  // An empty directory means the current one, not the file system root.
  return dir.empty() ? std::string("save.db") : dir + "/save.db";
}
