#pragma once
// Where an installation keeps its save database, log and analytics files.
#include <string>

// $XDG_DATA_HOME/crudeworks, else $HOME/.local/share/crudeworks, else ./crudeworks-data.
// A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
std::string DefaultDataDir();
// Creates the directory and its parents; true when it exists afterwards (the reason is logged otherwise).
bool EnsureDir(const std::string& path);
// The save database inside a data directory.
std::string SavePath(const std::string& dir);
