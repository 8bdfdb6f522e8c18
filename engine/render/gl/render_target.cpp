/*
 * Keeps one framebuffer with its colour texture and optional depth renderbuffer, remade when
 * Ensure is asked for another size or depth format. A framebuffer name of 0 stands both for
 * nothing made yet and for the window, so UseWindow only has to free what is there, and an Ensure
 * after it builds afresh. Ensure returns without binding when nothing changed, so callers call
 * Bind before drawing.
 */
#include "engine/render/gl/render_target.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace engine {

RenderTarget::~RenderTarget() {
  Free();
}

void RenderTarget::Free() {
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (color_ != 0) glDeleteTextures(1, &color_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void RenderTarget::Ensure(int width, int height, DepthFormat depth) {
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  if (fbo_ != 0 && width == width_ && height == height_ && depth == format_) return;
  Free();
  width_ = width;
  height_ = height;
  format_ = depth;
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists; GL's default minifying filter would want mip levels and leave the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (depth != DepthFormat::None) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(
        GL_RENDERBUFFER,
        depth == DepthFormat::Float32 ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT24, width,
        height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // Free zeroes the stored size, so the message uses the parameters; with fbo_ at 0 again, the
    // next Ensure starts over.
    Free();
    throw std::runtime_error("the off-screen picture of " + std::to_string(width) + " x " +
                             std::to_string(height) + " is refused by the driver (status " +
                             std::to_string(status) + ")");
  }
}

void RenderTarget::UseWindow(int width, int height) {
  // Leaves fbo_ at 0, which Bind then binds as the window's framebuffer.
  Free();
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
}

void RenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

}  // namespace engine
