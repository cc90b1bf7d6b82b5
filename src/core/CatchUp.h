#pragma once
// While the game catches up on the time the player was away (app/TimeAway), the world runs its frames with
// nobody there: nothing may be shown or asked of the player, and nothing may count as time played. The
// application sets the flag around those frames; the few places that show, ask or count check it:
// - the ad rules see no interstitial placement (so no rate-us either) and count their "time since the start"
//   from the end of the catch-up (services/MyAdManager);
// - camera focus requests are dropped, as without a focus manager (core/UnlockRequests): they would queue as a
//   backlog of flights;
// - the minutes played, with their play-time and conversion events, do not tick (core/GameManager);
// - sounds do not start (core/GameSounds): two hours of them would play in a few seconds.
class CatchUp {
 public:
  static bool running() { return running_; }
  // Game seconds caught up since the level loaded (a scene load resets it, as it resets the game time).
  static double seconds() { return seconds_; }

  // The application's side: around the catch-up's frames, and each frame's seconds.
  static void SetRunning(bool running) { running_ = running; }
  static void Advance(double dt) { seconds_ += dt; }
  static void Reset();

 private:
  static inline bool running_ = false;
  static inline double seconds_ = 0;
};
