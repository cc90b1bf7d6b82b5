/*
 * Turns the command-line arguments into an Options value and holds the help text. ParseOptions
 * walks the arguments once, left to right: a flag sets a field, and an option with a value takes
 * the next argument through one of three local helpers, which check it and word the error. The
 * first bad argument ends the walk with false and a message. Nothing is printed or run here; that
 * is left to the caller.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>

namespace {
// A game time from 0 to kMaxSeconds: frames are counted in whole 1/60 s steps, so an infinite or astronomic
// time would never end (or overflow the count and run none).
bool ToSeconds(const std::string& s, double& v) {
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so "10s" leaves end on the 's' and is
  // refused. The empty string needs its own test: it would otherwise pass as 0. The range is
  // written as a negated "inside" test because NaN fails both comparisons and is refused with it;
  // "inf" fails the upper bound. On failure v keeps its old value.
  if (s.empty() || !end || *end != '\0' || !(d >= 0 && d <= kMaxSeconds)) return false;
  v = d;
  return true;
}
std::string SecondsError(const std::string& flag, const std::string& v) {
  // The cast to long keeps the limit a whole number in the message; to_string of a double would
  // add six decimals.
  return flag + " needs a finite number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds)) +
         ", got '" + v + "'";
}
bool ToUnsigned(const std::string& s, unsigned& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Both tests are needed: "12x" parses without an error but stops at the 'x', while a number too
  // large for unsigned, an empty string, a sign or a leading space gives an error code.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::string UsageText() {
  // A raw string, printed as it stands. The limit of 2592000 is typed out at --seconds and --at,
  // so a change of kMaxSeconds must be repeated there.
  return R"(Usage: crudeworks [options]

Plays Crudeworks in a window. Without a display it says so and runs a short headless demo.

Options:
  --headless              run without a window, as fast as the CPU allows
  --seconds S             with --headless: simulate S seconds of game time (fixed 1/60 s frames;
                          0 to 2592000, i.e. 30 days)
  --realtime              with --headless: pace frames to the wall clock
  --data-dir DIR          where the save, log and analytics files live
                          (default: $XDG_DATA_HOME/crudeworks or ~/.local/share/crudeworks)
  --reset                 erase the save before starting
  --seed N                seed of the game's random numbers
  --remote-config FILE    remote configuration values (JSON)
  --services FILE         settings of the simulated ad network, review dialog and crash SDK start-up
                          (JSON, merged over content/settings/services.json)
  --scenario FILE         run a scenario script headless; exit 1 on the first failed check
  --autoplay              let the bot play: it pays into build zones, empties money piles and carries
                          products (headless, or in the window)
  --bot-videos on|off     with --autoplay: whether the bot watches the rewarded videos the game offers
                          (default on); off, it takes only what the game requires
  --report DIR            with --headless: write DIR/progression.csv (balance, money earned, constructions,
                          oil, cars served over game time) and plot it to DIR/progression.png (gnuplot)
  --scene FILE            load another level file instead of content/scenes/oil.scene.json
  --dump-store            print every stored key with its kind and value as JSON at exit
  --store-stats           with --headless: print the save database's commits, bytes written,
                          checkpoints and backups at exit
  --dump-scene            print the object tree with every component's fields as JSON at exit
  --screenshot FILE.png   render one frame to a PNG and exit (works without an X server)
  --at S                  with --screenshot: the game time of that frame (default 0; at most 2592000)
  --bench-render          measure frame times of the window renderer and exit
  --no-time-away          start without catching up on the time since the game was last played
  --time-away S           catch up S seconds before the first frame, as if the game had been closed that
                          long (at most the timeAwayMaxMinutes setting; also for scenarios and the bot)
  --debug-keys            the debug keys act: Space adds 1000 to the balance, X adds 30 to every money pile
  --verbose               print the log on the console, debug lines included (the window alone prints
                          only where the game is saved)
  --help                  show this text
)";
}

// After false, o still holds what was set before the bad argument, so the caller must not run with
// it. An option given twice keeps its last value, and --help does not end the walk: a bad argument
// after it is still an error.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advancing i consumes the value, so the loop goes on behind it. The next argument is taken
    // whatever it looks like: "--data-dir --reset" names a directory "--reset" and erases nothing.
    // The reference a was bound before the step, so errors still name the option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // A file or directory: an empty one (an unset shell variable, say) would silently mean the default.
    auto path = [&](std::string& out, const char* what) {
      if (!value(out)) return false;
      if (out.empty()) {
        error = a + " needs " + what + ", got ''";
        return false;
      }
      return true;
    };
    // A game time (ToSeconds).
    auto seconds = [&](double& out) {
      std::string text;
      if (!value(text)) return false;
      if (!ToSeconds(text, out)) {
        error = SecondsError(a, text);
        return false;
      }
      return true;
    };
    std::string v;
    double d = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--seconds") {
      if (!seconds(d)) return false;
      // Set only when given, so an explicit 0 differs from no --seconds at all, where the headless
      // run falls back to 60.
      o.seconds = d;
    } else if (a == "--data-dir") {
      if (!path(o.dataDir, "a directory")) return false;
    } else if (a == "--reset") {
      o.reset = true;
    } else if (a == "--seed") {
      unsigned s;
      if (!value(v)) return false;
      if (!ToUnsigned(v, s)) {
        error = "--seed needs a whole number, got '" + v + "'";
        return false;
      }
      // A seed of 0 counts as given too, since the session tests whether there is a seed, not its
      // value.
      o.seed = s;
    } else if (a == "--remote-config") {
      if (!path(o.remoteConfig, "a file")) return false;
    } else if (a == "--services") {
      if (!path(o.services, "a file")) return false;
    } else if (a == "--scenario") {
      if (!path(o.scenario, "a file")) return false;
      // Nothing here turns headless off again, so the place of --scenario among the arguments does
      // not matter.
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--bot-videos") {
      if (!value(v)) return false;
      if (v != "on" && v != "off") {
        error = "--bot-videos needs on or off, got '" + v + "'";
        return false;
      }
      o.botVideos = v == "on";
    } else if (a == "--report") {
      if (!path(o.report, "a directory")) return false;
    } else if (a == "--scene") {
      if (!path(o.scene, "a file")) return false;
    } else if (a == "--time-away") {
      if (!seconds(d)) return false;
      o.timeAway = d;
    } else if (a == "--no-time-away") {
      o.noTimeAway = true;
    } else if (a == "--debug-keys") {
      o.debugKeys = true;
    } else if (a == "--dump-store") {
      o.dumpStore = true;
    } else if (a == "--store-stats") {
      o.storeStats = true;
    } else if (a == "--dump-scene") {
      o.dumpScene = true;
    } else if (a == "--screenshot") {
      if (!path(o.screenshot, "a file")) return false;
    } else if (a == "--at") {
      if (!seconds(o.screenshotAt)) return false;
    } else if (a == "--bench-render") {
      o.benchRender = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      // Arguments are compared whole, so "--seed=5" or a shortened name ends up here as well.
      error = "unknown option '" + a + "' (see --help)";
      return false;
    }
  }
  // Tested after the loop so that the pair is caught in either order.
  if (o.timeAway && o.noTimeAway) {
    error = "--time-away and --no-time-away contradict each other";
    return false;
  }
  return true;
}
