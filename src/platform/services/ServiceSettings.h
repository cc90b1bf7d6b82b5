#pragma once
// Settings of the simulated publisher services (the ad network, the review dialog, the crash-and-analytics
// SDK's start-up): one JSON object of sections, read from content/settings/services.json and overridden
// member by member from the command line (--services FILE) and by scenarios. A missing or malformed value
// gives the caller's default.
#include <string>

#include "platform/json/Json.h"

class ServiceSettings {
 public:
  // Replaces everything with the file's object; an unreadable or malformed file is logged and leaves {}.
  static bool LoadFile(const std::string& path);
  // Merges an object over the current values (sections member by member); false with a message otherwise.
  static bool Merge(const Json& overrides, std::string* error = nullptr);
  static void Clear();
  static double Number(const std::string& section, const std::string& key, double def);
  static std::string Text(const std::string& section, const std::string& key, const std::string& def);
  static bool Flag(const std::string& section, const std::string& key, bool def);
};
