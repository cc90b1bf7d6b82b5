#pragma once
// A save of the real level in a temporary data directory, removed afterwards: a first start runs one frame,
// then `prepare` writes what the measured runs should find stored.
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/GameSession.h"
#include "platform/log/Log.h"

class BenchSave {
 public:
  BenchSave(const std::string& name, const std::function<void(GameSession&)>& prepare) {
    std::string tmpl = "/tmp/crudeworks-bench-" + name + "-XXXXXX";
    dir_ = mkdtemp(tmpl.data()) ? tmpl : "/tmp/crudeworks-bench-" + name;
    Log::SetConsoleLevel(LogLevel::Warning);
    Options o = options();
    o.reset = true;
    GameSession first(o);
    first.Start();
    first.Frame(1.0f / 60);
    prepare(first);
    first.Quit();
  }
  ~BenchSave() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchSave(const BenchSave&) = delete;
  BenchSave& operator=(const BenchSave&) = delete;
  Options options() const {
    Options o;
    o.headless = true;
    o.dataDir = dir_;
    return o;
  }

 private:
  std::string dir_;
};
