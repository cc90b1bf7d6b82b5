#pragma once
// Mono samples (-1..1) as a 16-bit PCM WAV file, and back (tests listen to what the mixer made).
#include <string>
#include <vector>

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate, std::string& error);
// Reads a file WriteWav wrote (16-bit mono PCM); false with the reason otherwise.
bool ReadWav(const std::string& path, std::vector<float>& samples, int& rate, std::string& error);
