#include "app/CommandLine.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/Frontend.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "platform/log/Log.h"

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::fprintf(stderr, "crudeworks: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", UsageText().c_str());
    return 0;
  }
  Log::SetConsoleLevel(options.verbose ? LogLevel::Debug : LogLevel::Info);
  // A screenshot may run a scenario first.
  if (!options.screenshot.empty()) return RunScreenshot(options);
  if (!options.scenario.empty()) return RunScenario(options);
  if (options.headless) return RunHeadless(options);

  // A plain start is quiet: the window says where the save is, every other line goes to the log file.
  if (!options.verbose) Log::SetConsoleLevel(LogLevel::Warning);
  int code = 0;
  WindowResult r = RunWindow(options, code);
  if (r == WindowResult::NoDisplay) {
    // A newcomer without a display still sees the game play: the bot plays in real time and the console shows
    // its progress; the services' lines go to the log file only (to the console too with --verbose).
    Options headless = options;
    headless.headless = true;
    headless.autoplay = true;
    headless.realtime = true;
    if (!options.verbose) Log::SetConsoleLevel(LogLevel::Warning);
    if (!headless.seconds) headless.seconds = 60.0;
    std::printf("crudeworks: no display could be opened, so there is no window; the bot plays %g s of the game "
                "instead (money, constructions and cars served every 10 s; the log is in the data directory)\n",
                *headless.seconds);
    std::fflush(stdout);
    return RunHeadless(headless, 10.0);
  }
  return r == WindowResult::Failed ? 1 : code;
}
