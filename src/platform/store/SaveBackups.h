#pragma once
// The save's backups: whole copies of the database beside it, `<save>.backup-1` (the newest) to `-3`, each taken
// with SQLite's backup API and checked with `PRAGMA quick_check` before it joins them. A save that cannot be opened
// or fails its check is replaced by the newest backup that passes the same check (SqliteStore does this at its
// open). A backup's time is its file's modification time (a rename keeps it).
// The functions here touch files only; SqliteStore's worker (StoreWorker) takes backups off the main thread and
// keeps them apart from a Drop.
#include <optional>
#include <string>

struct sqlite3;

namespace SaveBackups {
inline constexpr int kKept = 3;

// `<save>.backup-<n>`, n from 1 (newest) to kKept.
std::string PathOf(const std::string& save, int n);
// Where a backup is written before it is checked and takes the place of backup-1.
std::string PendingPath(const std::string& save);

// Copies the database open on `source` into a new backup file and checks it; false with the reason (the partial
// file is removed). Then Keep makes it the newest and shifts the others down, dropping the oldest.
bool Write(sqlite3* source, const std::string& save, std::string& error);
void Keep(const std::string& save);
// Removes every backup of `save` (and a pending one): the game they hold was erased on purpose.
void Drop(const std::string& save);

// True when `file` opens as a database, passes quick_check and holds the store's kv table.
bool Check(const std::string& file, std::string& error);

struct Restored {
  int number = 0;           // which backup (1 is the newest)
  double minutesLost = 0;   // from the backup's time to the damaged save's last change
  std::string skipped;      // backups that failed their check, with the reason
};
// Puts the newest good backup in place of `save` (which must be gone: moved aside). `damagedTime` is the last
// change of the damaged save (seconds since the epoch; 0 unknown). None when no backup is good.
std::optional<Restored> RestoreNewest(const std::string& save, double damagedTime);

// Modification time of a file in seconds since the epoch; 0 when it does not exist.
double FileTime(const std::string& path);
}  // namespace SaveBackups
