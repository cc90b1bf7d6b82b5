#pragma once
// Writing a picture as PNG: the window's pictures (F12) and --screenshot.
#include <cstdint>
#include <string>
#include <vector>

// `rgb`: width * height pixels, 3 bytes each, top row first. False with the reason in `error`; a file left half
// written is removed.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error);
