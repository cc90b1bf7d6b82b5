#pragma once
// crudeworks --bench-render: frame times of the renderer at 1280 x 720 on the current level, and with N extra
// boxes spread over the ground, printed as a table (the 3D path must grow no worse than linearly with the
// number of objects). Runs offscreen, so it needs no display; LP_NUM_THREADS picks llvmpipe's threads.
#include "app/Options.h"

int RunRenderBench(const Options& options);
