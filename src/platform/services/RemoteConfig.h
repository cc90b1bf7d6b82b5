#pragma once
// Remote configuration: values the publisher tunes without a new build. Read from a JSON object file
// (remote-config.json in the data directory, or the file given with --remote-config); a missing key, a
// missing file or a value of the wrong kind gives the caller's default.
#include <string>
#include <vector>

class RemoteConfig {
 public:
  // Loads the file; a malformed one is logged and leaves every value at its default. False, with the reason in
  // `error`, when the file cannot be read or is too large (every value at its default too); the caller decides
  // whether that is an error (a file named on the command line) or quiet (the data directory's own, optional).
  static bool LoadFile(const std::string& path, std::string* error = nullptr);
  // The same for a file's text; `source` names it in the warning.
  static void LoadText(const std::string& text, const std::string& source);
  // The keys held, in file order.
  static std::vector<std::string> Keys();
  static void Clear();
  // Sets a value from code (tests, scenarios). The JSON text is parsed as one value.
  static void SetJson(const std::string& key, const std::string& jsonValue);
  static int GetInt(const std::string& key, int def);
  static float GetFloat(const std::string& key, float def);
  static std::string GetString(const std::string& key, const std::string& def);
};
