#pragma once
#include "app/Options.h"

// Runs the game without a window for options.seconds of game time (default 60) and exits.
// `progressEvery` > 0 prints a progress line every that many game seconds.
int RunHeadless(const Options& options, double progressEvery = 0);
// Prints the store / the scene as JSON on stdout (for --dump-store / --dump-scene).
void DumpStoreJson();
// Prints what the save database did in this run (commits, bytes, checkpoints, backups) for --store-stats.
void PrintStoreStats();
class Scene;
void DumpSceneJson(const Scene& scene);
