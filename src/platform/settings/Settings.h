#pragma once
// The player's settings: a small JSON file kept apart from the save, so that erasing the save (a new game,
// "reset progress") keeps them. Where: $XDG_CONFIG_HOME/crudeworks/settings.json (default
// ~/.config/crudeworks/settings.json), or settings.json beside the save when the run names its data
// directory (--data-dir). GameSession opens it at start.
//
// Each setting is declared once, by the code that owns it, as a typed key with its default and bounds:
//
//   inline constexpr FloatSetting kZoomSetting{"cameraZoom", 1.0f, 0.6f, 1.5f};   // camera/CameraZoom.h
//   float zoom = Settings::Get(kZoomSetting);
//   Settings::Set(kZoomSetting, 1.2f);   // brought into bounds, written to the file at once
//
// Reads come from the copy in memory (the file is read once, at Open). A missing file or key gives the
// default. A damaged file (not a JSON object) gives every default and one log line; a damaged value (the
// wrong kind, not finite) gives that value's default and one log line; a value out of bounds is brought into
// them. The file is rewritten whole at every Set (through a temporary file and a rename, so a crash leaves the
// old file or the new one); a write that fails is logged and the game goes on with the value in memory.
// The time-away cap joins here as a setting of its owner (not built yet).
#include <string>

struct FloatSetting {
  const char* key;
  float defaultValue;
  float min, max;  // [Limit: min <= max]
};

struct BoolSetting {
  const char* key;
  bool defaultValue;
};

class Settings {
 public:
  // The settings file for a run: beside the save in `dataDir` when one was named, else the XDG config place.
  static std::string PathFor(const std::string& namedDataDir);
  // Reads the file (see above); later Sets write to it. Replaces whatever was open.
  static void Open(const std::string& path);
  // Back to defaults in memory with no file (tests; a run without settings).
  static void Close();
  static const std::string& path();

  static float Get(const FloatSetting& s);
  static bool Get(const BoolSetting& s);
  static void Set(const FloatSetting& s, float value);
  static void Set(const BoolSetting& s, bool value);
  // The file holds a value for the key (a value that was damaged counts as missing).
  static bool Has(const char* key);
};
