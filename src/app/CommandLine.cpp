#include "app/CommandLine.h"

#include <cstdio>

int RunCommandLine(int, char**) {
  std::printf("crudeworks: headless runner not built yet\n");
  return 0;
}
