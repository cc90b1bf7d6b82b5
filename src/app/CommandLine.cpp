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

  int code = 0;
  WindowResult r = RunWindow(options, code);
  if (r == WindowResult::NoDisplay) {
    Options headless = options;
    headless.headless = true;
    if (!headless.seconds) {
      headless.seconds = 60.0;
      std::printf(
          "crudeworks: no display could be opened, so there is no window; running the headless game for a minute "
          "instead (run 'crudeworks --headless --seconds S' to choose the length)\n");
    } else {
      std::printf("crudeworks: no display could be opened, so there is no window; running the headless game for %g s "
                  "instead\n", *headless.seconds);
    }
    std::fflush(stdout);
    return RunHeadless(headless, 10.0);
  }
  return r == WindowResult::Failed ? 1 : code;
}
