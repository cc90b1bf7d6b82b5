#pragma once
// An offscreen framebuffer (colour RGBA8 and a depth buffer) of a fixed size: screenshots and the render
// benchmark draw into it, whatever the window or surface SDL gave.
#include <cstdint>
#include <vector>

#include "platform/render/Gl.h"

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  bool Create(int width, int height);
  void Destroy();
  void Bind() const;
  // Waits for the drawing and reads it back, top row first, 4 bytes per pixel.
  std::vector<uint8_t> ReadPixels() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};
