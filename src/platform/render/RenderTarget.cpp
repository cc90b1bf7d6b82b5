/*
 * Owns a framebuffer object with colour and depth renderbuffers, and copies its colour back to
 * memory. Create comes first, then Bind and drawing, then ReadPixels. These calls, and the
 * destructor while objects exist, need the GL context current.
 */
#include "platform/render/RenderTarget.h"

#include <cstring>

#include "platform/log/Log.h"

RenderTarget::~RenderTarget() { Destroy(); }

bool RenderTarget::Create(int w, int h) {
  // Frees the objects of an earlier Create, so calling it again for another size leaks nothing.
  Destroy();
  width_ = w;
  height_ = h;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The status describes the bound framebuffer, so it is read before the unbinding below. Create
  // leaves framebuffer 0 bound, even on success; callers must Bind before drawing.
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Renderer: offscreen framebuffer {0}x{1} is incomplete (status 0x{2:x})", w, h, status);
    Destroy();
    return false;
  }
  return true;
}

void RenderTarget::Destroy() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Destroy, such as the destructor's, do nothing.
  fbo_ = color_ = depth_ = 0;
}

// Binds for both drawing and reading; setting the viewport is left to the caller.
void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

std::vector<uint8_t> RenderTarget::ReadPixels() const {
  std::vector<uint8_t> rows(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads bottom row first.
  std::vector<uint8_t> out(rows.size());
  // Rows are copied in reverse: with a height of 3, output row 0 comes from GL row 2.
  size_t stride = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * stride, rows.data() + static_cast<size_t>(height_ - 1 - y) * stride, stride);
  return out;
}
