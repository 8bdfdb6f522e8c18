// Sections: touches, opening and closing, events, the frame, loops and screenshots.
#include "app/window/game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/pause/desktop_settings.h"
#include "app/pause/key_bindings.h"
#include "app/pause/pause_menu.h"
#include "app/window/controls_hint.h"
#include "app/window/key_map.h"
#include "app/window/phone_sim.h"
#include "engine/audio/audio_system.h"
#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/screenshot.h"
#include "engine/render/graphics_quality.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/paint/ui_painter.h"
#include "engine/ui/wants_pointer.h"
#include "platform/language/language_manager.h"

namespace {

// --- touches ---

// SDL's fingers as the engine's touches: small ids reused like a phone's, and each finger's
// phase for one frame. A tap that starts and ends between two frames still shows Began, then
// Ended in the next frame, so the UI sees the press and the release.
class Fingers {
 public:
  void Down(SDL_FingerID finger, engine::Vec2 at) {
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const F& f) { return f.id == id; }))
      ++id;
    fingers_.push_back(F{finger, id, at, engine::Vec2(0.0f), engine::TouchPhase::Began, false});
  }
  void Move(SDL_FingerID finger, engine::Vec2 at) {
    if (F* f = Find(finger)) {
      f->delta += at - f->position;
      f->position = at;
      if (f->phase == engine::TouchPhase::Stationary) f->phase = engine::TouchPhase::Moved;
    }
  }
  void Up(SDL_FingerID finger, engine::Vec2 at) {
    if (F* f = Find(finger)) {
      f->delta += at - f->position;
      f->position = at;
      f->lifted = true;
      if (f->phase != engine::TouchPhase::Began) f->phase = engine::TouchPhase::Ended;
    }
  }
  // This frame's touches; the state moves on to the next frame.
  std::vector<engine::Touch> Take() {
    std::vector<engine::Touch> out;
    for (const F& f : fingers_)
      out.push_back(engine::Touch{f.id, f.position, f.delta, f.phase});
    std::erase_if(fingers_, [](const F& f) { return f.phase == engine::TouchPhase::Ended; });
    for (F& f : fingers_) {
      f.phase = f.lifted ? engine::TouchPhase::Ended : engine::TouchPhase::Stationary;
      f.delta = engine::Vec2(0.0f);
    }
    return out;
  }
  bool empty() const { return fingers_.empty(); }

 private:
  struct F {
    SDL_FingerID sdl;
    int id;
    engine::Vec2 position;
    engine::Vec2 delta;
    engine::TouchPhase phase;
    bool lifted;
  };
  F* Find(SDL_FingerID finger) {
    for (F& f : fingers_) {
      if (f.sdl == finger && !f.lifted) return &f;
    }
    return nullptr;
  }
  std::vector<F> fingers_;
};

std::string SdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

struct GameWindow::Impl {
  GameSession& session;
  WindowSettings settings;
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::UiPainter> ui;
  bool soundInstalled = false;
  bool closed = false;
  bool captured = false;
  bool fullscreen = false;
  // The shape the window opens in; a different request turns it at the first frame.
  engine::ScreenOrientation orientation = engine::ScreenOrientation::LandscapeLeft;
  bool warnedCapture = false;
  bool touchedLastFrame = false;
  // The frame drawn last waits for the next one's swap (see Frame()).
  bool swapPending = false;
  std::uint64_t framesDrawn = 0;
  bool machineDefaultSet = false;  // the quality's default was lowered for this renderer
  bool firstPerson = false;        // the main camera was a first-person character's last frame
  bool pointerWanted = false;      // an element that must be clicked showed last frame
  bool freedForUi = false;         // the cursor was freed for it, and comes back when it goes
  int width = 1;                   // drawable pixels
  int height = 1;
  Fingers fingers;
  ControlsHint hint;

  Impl(GameSession& s, WindowSettings w) : session(s), settings(w) {}

  engine::Runtime& rt() { return session.runtime(); }

  // --- opening and closing ---
  void Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw std::runtime_error(SdlError("no video"));
    }
    videoUp = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Drawn straight into the window, the scene needs the window's depth buffer; otherwise it
    // has its own off screen and the window only shows the picture.
    const bool toWindow = settings.renderer.drawToWindow;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, toWindow ? 24 : 0);
    for (SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
      SDL_GL_SetAttribute(channel, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow("Burrow (Tab frees the mouse, F10 graphics quality, F11 full screen)",
                              SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (window == nullptr) throw std::runtime_error(SdlError("no window"));
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
      throw std::runtime_error(
          SdlError(settings.gles ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context"));
    }
    SDL_GL_MakeCurrent(window, context);
    if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync) {
      engine::Log::Warning("Window: no vsync here; frames are paced by the game alone");
    }
    renderer = std::make_unique<engine::Renderer>(settings.renderer);
    ui = std::make_unique<engine::UiPainter>();
    ReadSize();
    engine::Log::Info("Window: " + std::to_string(width) + " x " + std::to_string(height) + ", " +
                      (epoxy_is_desktop_gl() ? "OpenGL " : "") +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " (" +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + "), " +
                      (renderer->reversedDepth() ? "reversed float depth" : "24-bit depth") +
                      (settings.renderer.drawToWindow
                           ? " off screen, frames straight into the window when they can"
                           : " off screen"));
    if (settings.autoQuality) {
      const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      if (gpu != nullptr && engine::QualitySettings::IsSoftwareRenderer(gpu)) {
        engine::QualitySettings::SetMachineDefault(engine::GraphicsQuality::Medium);
        machineDefaultSet = true;
        if (engine::PlayerPrefs::GetInt(engine::QualitySettings::kSaveKey, -1) == -1) {
          engine::Log::Info(
              "Graphics quality: medium, this renderer's default (F10 or the settings change it)");
        }
      }
    }
    if (settings.sound) {
      soundInstalled = true;
      rt().Service<engine::AudioSystem>().UseSdlMixer();
    }
  }

  void Close() {
    if (machineDefaultSet)
      engine::QualitySettings::SetMachineDefault(engine::QualitySettings::kDefault);
    machineDefaultSet = false;
    // SDL2_mixer goes before the SDL subsystems do.
    if (soundInstalled) rt().Service<engine::AudioSystem>().UseNullBackend();
    soundInstalled = false;
    rt().Service<engine::CharacterInputSource>().readKeysAndMouse = false;
    ui.reset();
    renderer.reset();
    if (context != nullptr) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window != nullptr) {
      SDL_SetRelativeMouseMode(SDL_FALSE);
      SDL_DestroyWindow(window);
    }
    window = nullptr;
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoUp = false;
  }

  void ReadSize() {
    SDL_GL_GetDrawableSize(window, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    rt().app().screenWidth = width;
    rt().app().screenHeight = height;
  }

  void SetCaptured(bool on) {
    engine::InputState& in = rt().input();
    if (on) {
      // A held button would stay held under a hidden cursor: let it go.
      for (int b = 0; b < 3; ++b) {
        if (in.GetMouseButton(b)) in.KeyEvent(engine::InputState::MouseKey(b), false);
      }
    }
    captured = on;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on && !warnedCapture) {
      warnedCapture = true;
      engine::Log::Warning(SdlError("Window: the mouse can't be captured here"));
    }
  }

  void SetFull(bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      engine::Log::Warning(SdlError("Window: full screen is refused"));
      return;
    }
    fullscreen = on;
    // Kept for the next run (F11 or the settings page), as the other desktop settings are.
    engine::PlayerPrefs::SetInt(DesktopSettings::kFullScreenKey, on ? 1 : 0);
    engine::PlayerPrefs::Save();
  }

  // --- events ---
  // Window coordinates (top-left origin) to screen pixels (bottom-left origin, like the UI).
  engine::Vec2 ToScreen(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(width) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(height) / static_cast<float>(std::max(wh, 1));
    return {x * sx, static_cast<float>(height) - y * sy};
  }
  engine::Vec2 FingerToScreen(float x, float y) const {
    return {x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height)};
  }

  static int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT:
        return 0;
      case SDL_BUTTON_RIGHT:
        return 1;
      case SDL_BUTTON_MIDDLE:
        return 2;
      default:
        return -1;
    }
  }

  void Handle(const SDL_Event& e) {
    engine::InputState& in = rt().input();
    switch (e.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && captured) SetCaptured(true);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.repeat != 0) break;
        const engine::KeyCode pressed = KeyFromSdl(e.key.keysym.sym);
        // A rebinding on the settings page takes the next key before anything else sees it.
        KeyBindings& keys = rt().Service<KeyBindings>();
        if (down && keys.Capture(pressed)) break;
        if (down && e.key.keysym.sym == SDLK_F11) SetFull(!fullscreen);
        if (down && e.key.keysym.sym == SDLK_F10) NextQuality();
        // Escape pauses on the desktop (the Android back key, SDLK_AC_BACK, still quits); the
        // game's keys wait while the pause menu shows (releases still pass, so none sticks).
        PauseMenu& pause = rt().Service<PauseMenu>();
        if (down && e.key.keysym.sym == SDLK_ESCAPE && pause.HandleEscape()) break;
        if (down && pause.paused() && e.key.keysym.sym != SDLK_AC_BACK) break;
        if (down && e.key.keysym.sym == SDLK_TAB) {
          SetCaptured(!captured);
          freedForUi = false;  // the player's own choice stands
        }
        if (engine::Vec3 a = in.acceleration(); down && TiltFromSdl(e.key.keysym.sym, a)) {
          in.SetAcceleration(a);  // the simulated accelerometer
        }
        // The game hears the key of the action bound to the key pressed.
        const engine::KeyCode key = keys.Translate(pressed, down);
        if (key != engine::KeyCode::None) in.KeyEvent(key, down);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger comes as a touch
        if (captured) {
          const float up = DesktopSettings::InvertY() ? 1.0f : -1.0f;  // y up, unless inverted
          in.AddMouseDelta(engine::Vec2(static_cast<float>(e.motion.xrel),
                                        up * static_cast<float>(e.motion.yrel)));
        } else {
          in.SetPointerPosition(
              ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || captured) break;  // no UI under a hidden cursor
        const int b = MouseButton(e.button.button);
        if (b < 0) break;
        in.SetPointerPosition(
            ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        in.KeyEvent(engine::InputState::MouseKey(b), e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        in.AddScroll(static_cast<float>(e.wheel.y));
        break;
      case SDL_FINGERDOWN:
        fingers.Down(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        fingers.Move(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        fingers.Up(e.tfinger.fingerId, FingerToScreen(e.tfinger.x, e.tfinger.y));
        break;
      default:
        break;
    }
  }

  // A new orientation request turns the window once; the player may resize it afterwards.
  void Orient() {
    const engine::ScreenOrientation wanted = engine::Screen::orientation();
    if (wanted == orientation) return;
    orientation = wanted;
    if (fullscreen) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const auto [ow, oh] = OrientedSize(wanted, w, h);
    if (ow != w || oh != h) SDL_SetWindowSize(window, ow, oh);
  }

  // --- the frame ---
  // High, medium, low, high again: saved at once, drawn from the next frame.
  static void NextQuality() {
    using engine::GraphicsQuality;
    using engine::QualitySettings;
    const GraphicsQuality next =
        QualitySettings::Level() == GraphicsQuality::Low
            ? GraphicsQuality::High
            : static_cast<GraphicsQuality>(static_cast<int>(QualitySettings::Level()) - 1);
    QualitySettings::SetLevel(next);
    engine::Log::Info(std::string("Graphics quality: ") + QualitySettings::Name(next));
  }

  void Frame(double dt) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
      Handle(e);
    Orient();
    ReadSize();
    engine::Runtime& r = rt();
    const engine::Camera* cam = engine::Camera::main();
    const auto* body =
        cam != nullptr ? cam->gameObject()->GetComponentInParent<engine::FirstPersonController>()
                       : nullptr;
    const bool now = body != nullptr && body->isActiveAndEnabled();
    if (settings.captureCursor) {
      if (now != firstPerson) SetCaptured(now);  // into the cell, or back to a menu
      // A panel or an ad that must be clicked frees the cursor while it shows.
      const bool wanted = engine::WantsPointer::ActiveCount() > 0;
      if (wanted && !pointerWanted && captured) {
        SetCaptured(false);
        freedForUi = true;
      } else if (!wanted && pointerWanted && freedForUi) {
        freedForUi = false;
        if (now && !captured) SetCaptured(true);
      }
      pointerWanted = wanted;
    }
    firstPerson = now;
    if (settings.controlsHint) hint.Update(now, dt);
    r.Service<engine::CharacterInputSource>().readKeysAndMouse =
        captured || settings.keysWithFreeCursor;
    // Touches are set only around a touch, so other writers (scripts) keep theirs otherwise.
    if (!fingers.empty() || touchedLastFrame) {
      std::vector<engine::Touch> touches = fingers.Take();
      touchedLastFrame = !touches.empty();
      r.input().SetTouches(std::move(touches));
    }
    session.Step(dt);
    // The frame is read and the interface laid out while the frame before is still being drawn
    // (on a software rasteriser its threads work for half the frame): only then do the buffers
    // swap, and this frame is drawn and handed over. The first frame shows at once.
    renderer->Prepare(r, width, height);
    ui->Build(r, width, height);
    if (swapPending) SDL_GL_SwapWindow(window);
    renderer->Draw();
    renderer->BindPicture();
    ui->Render(width, height);
    renderer->Present();
    if (framesDrawn++ == 0) {
      SDL_GL_SwapWindow(window);
    } else {
      glFlush();
      swapPending = true;
    }
  }
};

GameWindow::GameWindow(GameSession& session, WindowSettings settings)
    : impl_(std::make_unique<Impl>(session, settings)) {
  session.runtime().Service<PauseMenu>().Enable(true);  // Escape pauses in the window
  // The window's own setting: full screen, kept in the save like the others.
  session.runtime().Service<DesktopSettings>().AddRow(
      {"FullScreen", "全屏",
       [this] { return LanguageManager::Shown(impl_->fullscreen ? "开" : "关"); },
       [this](int) { impl_->SetFull(!impl_->fullscreen); }});
  try {
    impl_->Open();
  } catch (...) {
    impl_->Close();
    throw;
  }
  if (!settings.hidden && engine::PlayerPrefs::GetInt(DesktopSettings::kFullScreenKey, 0) == 1)
    impl_->SetFull(true);
}

GameWindow::~GameWindow() {
  impl_->Close();
}

void GameWindow::Frame(double dt) {
  impl_->Frame(dt);
}

// --- loops and screenshots ---
std::uint64_t FramePacer::TicksToWait(std::uint64_t now, int targetFrameRate) {
  if (targetFrameRate <= 0 || frequency_ == 0) {
    planned_ = false;
    return 0;
  }
  const std::uint64_t period = frequency_ / static_cast<std::uint64_t>(targetFrameRate);
  if (!planned_ || now < start_ || now - start_ >= 2 * period) {
    planned_ = true;  // the first paced frame, or one after a stall: start now
    start_ = now;
    return 0;
  }
  start_ += period;
  return start_ > now ? start_ - now : 0;
}

namespace {

// Waits until the counter reaches `until`: SDL_Delay for the whole milliseconds but one, then a
// short spin, since SDL_Delay may oversleep by a millisecond or more.
void WaitUntil(Uint64 until, double frequency) {
  for (;;) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= until) return;
    const double ms = static_cast<double>(until - now) * 1000.0 / frequency;
    if (ms > 2.0) SDL_Delay(static_cast<Uint32>(ms - 1.0));
  }
}

}  // namespace

int GameWindow::Run(std::optional<int> frames) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  FramePacer pacer(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double dt = 1.0 / 60.0;
  int ran = 0;
  while (!closeRequested() && (!frames || ran < *frames)) {
    impl_->Frame(dt);
    ++ran;
    const Uint64 finished = SDL_GetPerformanceCounter();
    const std::uint64_t wait =
        pacer.TicksToWait(finished, impl_->session.runtime().app().targetFrameRate);
    if (wait > 0) WaitUntil(finished + wait, frequency);
    const Uint64 now = SDL_GetPerformanceCounter();
    dt = std::clamp(static_cast<double>(now - last) / frequency, 1e-4, kMaxFrameDelta);
    last = now;
  }
  return ran;
}

bool GameWindow::RunUntilScreenshot(double seconds, const std::string& file, std::string& error) {
  do {
    impl_->Frame(kScreenshotStep);
  } while (impl_->rt().clock().unscaledTime() + 1e-6 < seconds && !closeRequested());
  return SavePicture(file, error);
}

bool GameWindow::SavePicture(const std::string& file, std::string& error) const {
  const engine::Renderer& r = *impl_->renderer;
  return engine::WritePng(file, r.width(), r.height(), r.ReadPixels(), error);
}

bool GameWindow::closeRequested() const {
  return impl_->closed || impl_->session.runtime().app().quitRequested;
}

bool GameWindow::cursorCaptured() const {
  return impl_->captured;
}

void GameWindow::SetCursorCaptured(bool captured) {
  impl_->SetCaptured(captured);
}

bool GameWindow::fullscreen() const {
  return impl_->fullscreen;
}

void GameWindow::SetFullscreen(bool fullscreen) {
  impl_->SetFull(fullscreen);
}

int GameWindow::pixelWidth() const {
  return impl_->width;
}

int GameWindow::pixelHeight() const {
  return impl_->height;
}

engine::Renderer& GameWindow::renderer() {
  return *impl_->renderer;
}
