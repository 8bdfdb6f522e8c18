// GameWindow: the windowed driver. An SDL2 window with an OpenGL 3.3 core or ES 3.0 context
// (through libepoxy), the 3-D renderer and the UI painter, SDL2_mixer sound, and the player's
// keyboard, mouse and touches fed to the engine's input.
//
// Controls: W A S D move and the mouse looks while the cursor is captured (SDL's relative mouse
// mode; the character reads keys and mouse only then). The cursor is captured when the main
// camera becomes a first-person character's and freed in scenes without one (the menus). Tab
// frees it to click the HUD and captures it again; clicks reach the UI only while it is free. Space
// jumps; R, I, H, P and Escape (the back key) go to the game as keys; F11 switches full screen.
// Touches reach the UI as pointers. Screen::width() / height() follow the window's size in pixels.
//
// A frame: events, then the game's step (the renderer draws the scene and its image effects in
// the render phase, after the canvas layout and the label pass), then the UI over it, then the
// picture on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/gl/renderer.h"

class GameSession;

struct WindowSettings {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool hidden = false;  // no window on screen (tests); the picture is drawn all the same
  // Capture the cursor whenever the view becomes a first-person character's (the cell) and free
  // it when it stops being one (menus); Tab switches in between. Off: free until Tab.
  bool captureCursor = true;
  // The character reads the keys with the cursor free too: a scenario's script walks with W and
  // clicks the interface, so its window keeps the cursor free. Off: only a captured cursor walks.
  bool keysWithFreeCursor = false;
  bool sound = true;  // SDL2_mixer; off keeps the null back end
  // The controls along the bottom for a while each time the view becomes the player's.
  bool controlsHint = true;
  // An OpenGL ES 3.0 context (the phone's API) instead of OpenGL 3.3 core.
  bool gles = false;
  // A player who never chose a graphics quality gets medium on a software rasteriser: a quarter
  // less of the rasteriser's work a frame than high, which on a machine with fewer cores than the
  // 15 measured on falls short of 120 frames a second (the game's own window; tests and
  // screenshots keep high).
  bool autoQuality = false;
  engine::RendererSettings renderer;
};

// Plans frame starts for the application's target frame rate, in performance-counter ticks:
// each frame starts one period after the previous one's planned start. A frame that ran more than
// a period late starts a new plan at once, so a stall is not followed by a burst of short frames.
// A target of 0 or less (the platform default) plans nothing: vsync alone paces.
class FramePacer {
 public:
  explicit FramePacer(std::uint64_t ticksPerSecond) : frequency_(ticksPerSecond) {}
  // Called when a frame has finished, at `now`: the ticks to wait before the next one starts.
  std::uint64_t TicksToWait(std::uint64_t now, int targetFrameRate);

 private:
  std::uint64_t frequency_;
  std::uint64_t start_ = 0;  // planned start of the frame that just ran
  bool planned_ = false;
};

class GameWindow {
 public:
  static constexpr double kMaxFrameDelta = 1.0 / 15.0;  // a long stall is not a long step
  static constexpr double kScreenshotStep = 1.0 / 60.0;

  // Opens the window over the session's runtime and installs the sound back end (so before the
  // first scene loads). Throws std::runtime_error with a plain message when there is no window
  // or no OpenGL 3.3 (ES 3.0 when asked for).
  explicit GameWindow(GameSession& session, WindowSettings settings = {});
  // Sound back to the null back end, then the context and the window go.
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // One frame of `dt` seconds: the session steps, the scene and the interface are read while the
  // frame before is still being drawn, then that one is shown and this one drawn (the first is
  // shown at once). Its picture stays readable (SavePicture) until the next frame.
  void Frame(double dt);
  // Frames with the real frame time (vsync paced, clamped to kMaxFrameDelta, and no faster than
  // Application::targetFrameRate when one is set) until the window is closed, the game quits or
  // `frames` have run. Returns the frames run.
  int Run(std::optional<int> frames = std::nullopt);
  // Frames of kScreenshotStep until `seconds` of game time have passed (the game's unscaled
  // clock, so a paused game still gets there), then SavePicture.
  bool RunUntilScreenshot(double seconds, const std::string& file, std::string& error);
  // The last frame's picture, UI included, as a PNG.
  bool SavePicture(const std::string& file, std::string& error) const;

  // The window was closed or the game asked to quit.
  bool closeRequested() const;
  bool cursorCaptured() const;
  void SetCursorCaptured(bool captured);
  bool fullscreen() const;
  void SetFullscreen(bool fullscreen);
  int pixelWidth() const;
  int pixelHeight() const;
  engine::Renderer& renderer();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
