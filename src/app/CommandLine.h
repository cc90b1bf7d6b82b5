#pragma once
// Parses the command line and runs the game: in a window, or headless.
int RunCommandLine(int argc, char** argv);
