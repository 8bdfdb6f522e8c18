// Sections: running, commands, game and frames, input, flow and checks, messages, the file.
#include "app/scenario/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/options.h"
#include "app/pause/desktop_settings.h"
#include "app/pause/key_bindings.h"
#include "app/pause/pause_menu.h"
#include "app/scenario/scene_query.h"
#include "app/scenario/values.h"
#include "app/window/game_window.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/content_error.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/scene/level_mgr.h"
#include "framework/tips/tip_manager.h"
#include "game/register_types.h"
#include "platform/desktop_host/desktop_ads.h"

namespace scenario {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr double kEpsilon = 1e-6;  // the engine's wait epsilon
// How much of the log is printed after a failed check; the ring itself keeps up to kLogLimit
// lines.
constexpr int kRecentLogLines = 8;
// Marks the log lines that record calls to the simulated host; ExpectHost finds the calls by it.
constexpr const char* kHostPrefix = "DesktopHost: ";

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Every path the script names, checked before the game starts.
void CheckPaths(const std::vector<Command>& commands) {
  // Goes into the bodies of loops as well, so a misspelt path in a branch that runs late, or not
  // at all, is reported before the first frame.
  for (const Command& c : commands) {
    if (!c.value.text.empty()) {
      try {
        CheckPath(c.value);
      } catch (const PathError& e) {
        // A path error knows no line, so the command's line is added here.
        throw ScriptError(c.line, e.what());
      }
    }
    CheckPaths(c.body);
  }
}

}  // namespace

// --- running ---

Runner::Runner(Script script, GameSessionSettings settings, std::ostream& out, std::ostream& err)
    : script_(std::move(script)), settings_(std::move(settings)), out_(out), err_(err) {}

Runner::~Runner() {
  window_.reset();  // the window goes while the runtime still stands
  session_.reset();
  // Comes last so that lines logged while the window and the session close still reach the sink.
  // It can't be left in place, as its closure holds this object.
  if (sink_ != 0) engine::Log::RemoveSink(sink_);
}

// Plays the whole script and turns the outcome into an exit code. A ScriptError means the script
// itself is wrong, a Failure that the game did not do what the script expected; either one ends
// the run at that command.
int Runner::Run() {
  sink_ = engine::Log::AddSink([this](const engine::LogEntry& e) {
    // A ring: a long script (a soak) keeps the latest lines only; marks count every line.
    if (log_.size() == kLogLimit) {
      // Dropped lines are counted, so a mark can be turned back into an index: index = mark -
      // logDropped_.
      log_.pop_front();
      ++logDropped_;
    }
    log_.push_back(e);
    // Warnings and errors are shown as they happen, between the script's own output, and don't
    // fail the run by themselves.
    if (e.level != engine::LogLevel::Info) {
      out_ << "    [" << engine::LogLevelName(e.level) << "] " << e.message << "\n";
    }
  });
  int code = kPassed;
  try {
    // Must come before CheckPaths, which would otherwise not know the component types in the
    // paths.
    RegisterGameTypes();  // the types the paths name
    CheckPaths(script_.commands);
    Execute(script_.commands);
    // The time is the frame count times the fixed step, rounded to a tenth: 12.345 becomes 123.45,
    // then 123, then 12.3. The count runs on over several boots in one script.
    out_ << script_.file << ": passed, " << checks_ << (checks_ == 1 ? " check, " : " checks, ")
         << frames_ << " frames ("
         << FormatNumber(std::round(static_cast<double>(frames_) * kStep * 10.0) / 10.0)
         << " s of game time)\n";
  } catch (const ScriptError& e) {
    // Flushed first so that the script's output stands before the error when both streams go to
    // one terminal.
    out_.flush();
    err_ << script_.file << ":" << e.line << ": " << e.what() << "\n";
    code = kScriptError;
  } catch (const Failure& f) {
    out_.flush();
    err_ << script_.file << ":" << f.line << ": " << f.message << "\n";
    if (!log_.empty()) {
      err_ << "  the last lines of the game's log:\n";
      // With 20 lines kept this starts at 12 and prints the last 8; with 8 or fewer it prints them
      // all.
      const std::size_t from = log_.size() > kRecentLogLines ? log_.size() - kRecentLogLines : 0;
      for (std::size_t i = from; i < log_.size(); ++i) {
        err_ << "    [" << engine::LogLevelName(log_[i].level) << "] " << log_[i].message << "\n";
      }
    }
    code = kFailed;
  }
  out_.flush();
  err_.flush();
  return code;
}

// Loops come back here with their bodies, so blocks nest to whatever depth the script has.
void Runner::Execute(const std::vector<Command>& commands) {
  for (const Command& c : commands)
    Do(c);
}

// --- commands ---

void Runner::Do(const Command& c) {
  // Wraps what evaluates paths, so that a path failing at run time is reported with this command's
  // line. Commands inside a loop's body pass through their own Do and keep their own line.
  auto query = [&](auto&& fn) {
    try {
      return fn();
    } catch (const PathError& e) {
      throw ScriptError(c.line, e.what());
    }
  };
  switch (c.kind) {
    case CommandKind::Prefs:
      // Only collected here; Start writes them, so they count from the next boot or open. They are
      // written in script order, so a later value for the same key wins.
      prefs_.emplace_back(c.text, static_cast<std::int32_t>(c.count));
      break;
    case CommandKind::Seed:
      // Like the host commands below, this changes the settings that Start hands to the next
      // session; a running session isn't touched by the assignment.
      settings_.seed = c.seed;
      break;
    case CommandKind::HostGgtype:
      // The host and the ads each have their own copy of the number, and the two must agree.
      settings_.host.ggtype = static_cast<std::int32_t>(c.count);
      settings_.ads.ggtype = static_cast<std::int32_t>(c.count);
      // An explicit choice wins in either order: "hide" before this command stays, and "hide"
      // after it still takes effect.
      if (!adsChosen_) settings_.ads.visible = true;  // as --ads-ggtype does
      break;
    case CommandKind::HostAds:
      settings_.ads.visible = c.text == "show";
      adsChosen_ = true;
      break;
    case CommandKind::HostMarket:
      settings_.ads.market = ParseMarket(c.text);
      break;
    case CommandKind::HostVideo:
      // An outcome that can't be parsed leaves the previous one in place.
      settings_.ads.video = ParseVideoOutcome(c.text).value_or(settings_.ads.video);
      if (!adsChosen_) settings_.ads.visible = true;  // as --ads-video does
      break;
    case CommandKind::Boot:
      Start(c);
      try {
        session_->Boot();
      } catch (const engine::ContentError& e) {
        // Content that can't be loaded counts as a failed run, not as a mistake in the script.
        Fail(c, std::string("the start scene could not be loaded: ") + e.what());
      }
      break;
    case CommandKind::Open:
      Open(c);
      break;
    case CommandKind::Frames:
      for (std::int64_t i = 0; i < c.count; ++i)
        Step();
      break;
    case CommandKind::Wait:
      WaitSeconds(c);
      break;
    case CommandKind::Key:
      Key(c);
      break;
    case CommandKind::Hold:
      // No frame runs here: the key goes down and stays down through the following commands until
      // it is released.
      if (!session_->runtime().Service<KeyBindings>().Capture(c.key)) KeyEvent(c.key, true);
      break;
    case CommandKind::Release:
      // Needs no check for a rebinding: Translate itself swallows the release of a key that
      // Capture took.
      KeyEvent(c.key, false);
      break;
    case CommandKind::Click:
    case CommandKind::Press:
    case CommandKind::Unpress:
      query([&] { Pointer(c); });
      break;
    case CommandKind::Slide:
      query([&] { Slide(c); });
      break;
    case CommandKind::Look:
      query([&] { Look(c); });
      break;
    case CommandKind::LookDir:
      LookDir(c);
      break;
    case CommandKind::Tilt:  // the accelerometer's reading, in g, until the next tilt
      session_->runtime().input().SetAcceleration({static_cast<float>(c.xyz[0]),
                                                   static_cast<float>(c.xyz[1]),
                                                   static_cast<float>(c.xyz[2])});
      break;
    case CommandKind::Teleport: {
      engine::Transform* t = nullptr;
      ForEachObject([&](GameObject* go) {
        if (go->activeInHierarchy() && go->GetComponent<engine::FirstPersonController>()) {
          t = go->transform();
          return false;
        }
        return true;
      });
      // A missing player or a place without floor is the script's mistake, so these are script
      // errors and not failed checks.
      if (t == nullptr) throw ScriptError(c.line, "there is no player in this scene");
      // Onto free floor near the place, never into a wall or over nothing: a script may not make
      // a state the player could not be in.
      const Vec3 to(static_cast<float>(c.xyz[0]), static_cast<float>(c.xyz[1]),
                    static_cast<float>(c.xyz[2]));
      if (!t->gameObject()->GetComponent<engine::FirstPersonController>()->PlaceOnFloor(to)) {
        throw ScriptError(c.line, "there is no free floor near " + FormatNumber(to.x) + " " +
                                      FormatNumber(to.y) + " " + FormatNumber(to.z));
      }
      break;
    }
    case CommandKind::Approach:
      query([&] { Approach(c); });
      break;
    case CommandKind::Send:
      session_->host().SendToGame("ADManager", c.text, c.extra.value_or(""));
      break;
    case CommandKind::Set:
      query([&] { Assign(c.value, c.literal); });
      break;
    case CommandKind::Repeat:
      // A count of 0 runs the body not at all.
      for (std::int64_t i = 0; i < c.count; ++i)
        Execute(c.body);
      break;
    case CommandKind::While:
      query([&] { While(c); });
      break;
    case CommandKind::Expect:
      query([&] { Expect(c); });
      break;
    case CommandKind::ExpectLog:
      ExpectLog(c, true);
      break;
    case CommandKind::ExpectNoLog:
      ExpectLog(c, false);
      break;
    case CommandKind::ExpectTip:
      ExpectTip(c);
      break;
    case CommandKind::ExpectSound:
      ExpectSound(c);
      break;
    case CommandKind::ExpectHost:
      ExpectHost(c);
      break;
    case CommandKind::Print: {
      // Printing is not a check and doesn't raise the count in the final line.
      const Value v = query([&] { return Evaluate(c.value); });
      out_ << Stamp() << c.value.text << " is " << Describe(v) << std::endl;
      break;
    }
    case CommandKind::Screenshot: {
      if (!window_) {
        // A note and not a failure, so that one script can run both headless and in the window.
        Note(c, "no screenshot " + Quote(c.text) +
                    " in a headless run: screenshots need the window (--window)");
        break;
      }
      // This extra frame counts like any other and moves game time on by one step.
      if (window_->renderer().width() == 0) Step();  // nothing drawn yet: the first frame
      std::string why;
      if (!window_->SavePicture(c.text, why)) Fail(c, "the screenshot failed: " + why);
      out_ << Stamp() << "screenshot " << c.text << std::endl;
      break;
    }
    case CommandKind::Say:
      out_ << Stamp() << c.text << std::endl;
      break;
  }
}

// --- game and frames ---

void Runner::Start(const Command& c) {
  // The window was built on the session, so it has to go first, and the old session goes before a
  // new one is made.
  window_.reset();
  session_.reset();
  LevelMgr::ResetForTests();  // a fresh run: the loader's state is static
  try {
    // Takes the settings as the script's commands have left them by now.
    session_ = std::make_unique<GameSession>(settings_);
  } catch (const std::exception& e) {
    Fail(c, std::string("the game can't start: ") + e.what());
  }
  if (windowed_) {
    WindowSettings w;
    w.vsync = false;              // the fixed step, as fast as the window draws
    w.sound = false;              // the null back end: sounds are checked as headless
    w.captureCursor = false;      // the script moves the view; the cursor stays the player's
    w.keysWithFreeCursor = true;  // and walks with W/A/S/D, as headless
    try {
      window_ = std::make_unique<GameWindow>(*session_, w);
    } catch (const std::exception& e) {
      Fail(c, std::string("the window can't open (") + e.what() +
                  "): run --window on a desktop or under xvfb-run -a");
    }
  }
  // Written after the session exists and before the caller boots it, so the start scene already
  // finds them.
  for (const auto& [key, value] : prefs_)
    engine::PlayerPrefs::SetInt(key, value);
  session_->runtime().Service<PauseMenu>().Enable(true);  // the desktop's Escape
  // The result isn't needed: asking for the service creates it, and its constructor hooks the
  // per-frame update of volumes and sensitivity.
  session_->runtime().Service<DesktopSettings>();         // and its settings, applied
  // Scripts walk with W/A/S/D and jump with Space, as a player at the keyboard would.
  engine::CharacterInputSource::Current().readKeysAndMouse = true;
}

// Boots the game as usual and then loads the named scene through the game's own loader, so the
// script gets a scene that was entered the normal way. Returns once that scene is active and the
// loader is done.
void Runner::Open(const Command& c) {
  Start(c);
  try {
    session_->Boot();
  } catch (const engine::ContentError& e) {
    Fail(c, std::string("the start scene could not be loaded: ") + e.what());
  }
  Step();  // the loader starts; it would fade into the saved level
  LevelMgr::LoadLv(engine::Runtime::Current().scenes().BuildIndexOf(c.text));
  for (int i = 0;; ++i) {
    const engine::Scene* s = session_->runtime().scenes().GetActiveScene();
    // The loader's three flags are the ones PauseMenu::CanPause asks for. Returning any earlier
    // would let the script act on a scene in which Escape isn't the menu's yet.
    if (s != nullptr && s->name() == c.text && !LevelMgr::IsLoad && !LevelMgr::IsLoading() &&
        !LevelMgr::IsComplete) {
      return;
    }
    // Ends a load that would otherwise keep the script waiting for good.
    if (i > kLoopFrameLimit) Fail(c, "the scene " + c.text + " did not open");
    Step();
  }
}

// The one place where a frame runs, in the window or headless with the same fixed step. Whatever
// moves the game must come through here, or frames_, and with it the limit in While and the final
// report, would be wrong.
void Runner::Step() {
  if (window_) {
    window_->Frame(kStep);  // events, the same step, then the picture
  } else {
    session_->Step(kStep);
  }
  ++frames_;
  if (session_->runtime().app().quitRequested && !quitNoted_) {
    // Said once per run; the request itself doesn't stop the script.
    quitNoted_ = true;
    out_ << Stamp() << "(the game asked to quit; the scenario goes on)\n";
  }
}

void Runner::WaitSeconds(const Command& c) {
  engine::Clock& clock = session_->runtime().clock();
  const double until = clock.time() + c.number;
  int standing = 0;
  // The clock is a sum of small steps and may end just short of the target. For a target of 1
  // second, 0.9999999 counts as reached; without the epsilon one frame too many would run.
  while (clock.time() < until - kEpsilon) {
    const double before = clock.time();
    Step();
    // Counts consecutive frames in which time didn't move, and starts again at any progress. A
    // wait under the pause menu, where the time scale is 0, ends here instead of hanging.
    standing = clock.time() > before ? 0 : standing + 1;
    if (standing > 600) Fail(c, "game time stands still (is the time scale 0?)");
  }
}

// --- input ---

void Runner::KeyEvent(engine::KeyCode pressed, bool down) {
  // None means the key has no meaning for the game, such as the old key of an action that was
  // moved.
  const engine::KeyCode key = session_->runtime().Service<KeyBindings>().Translate(pressed, down);
  if (key != engine::KeyCode::None) session_->runtime().input().KeyEvent(key, down);
}

// One tap of a key: down, a frame, up. The order of the tests decides who gets the key, and each
// way out still runs one frame, so a tap takes the same time whoever takes it.
void Runner::Key(const Command& c) {
  // The keyboard of the desktop, as in the window: a rebinding takes the key first, Escape
  // pauses in the cell, the game's keys wait while the pause menu shows, and the game hears the
  // key of the action bound to the key pressed.
  if (session_->runtime().Service<KeyBindings>().Capture(c.key)) {
    Step();
    return;
  }
  PauseMenu& pause = session_->runtime().Service<PauseMenu>();
  // Where the menu declines, Escape goes on to the game like any other key.
  if (c.key == engine::KeyCode::Escape && pause.HandleEscape()) {
    Step();
    return;
  }
  if (pause.paused()) {
    Step();
    return;
  }
  KeyEvent(c.key, true);
  Step();
  KeyEvent(c.key, false);  // up in the next frame
}

namespace {

// Corners 0 and 2 lie opposite each other, so their mean is the centre, whatever the pivot.
Vec2 ScreenCentre(const engine::RectTransform& r) {
  const std::array<Vec3, 4> c = r.GetWorldCorners();
  return engine::RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
}

// Why the pointer at `point` may not reach `go`: hidden, covered or not interactable.
std::string Obstacle(GameObject* go, const Vec2& point, const std::string& what) {
  GameObject* top = engine::EventSystem::current().RaycastTop(point);
  const std::string lands = top != nullptr ? "the pointer lands on " + Quote(top->name())
                                           : "the pointer lands on nothing";
  if (!go->activeInHierarchy()) return what + " is hidden: " + lands;
  // Landing on a child is as good as landing on the object itself: a button's label lies over the
  // button.
  if (top == nullptr || !(top == go || top->transform()->IsChildOf(go->transform()))) {
    return what + " is covered: " + lands;
  }
  if (const auto* s = go->GetComponent<engine::Selectable>();
      s != nullptr && !s->IsInteractable()) {
    return what + " is not interactable";
  }
  return {};
}

// The first active object with a controller, or null. Inactive ones are passed over, so a hidden
// player isn't steered.
engine::FirstPersonController* Player() {
  engine::FirstPersonController* found = nullptr;
  ForEachObject([&](GameObject* go) {
    if (!go->activeInHierarchy()) return true;
    found = go->GetComponent<engine::FirstPersonController>();
    return found == nullptr;
  });
  return found;
}

// The centre of the object's first collider in the world, or its position without one.
Vec3 Centre(GameObject* go) {
  for (engine::Collider* col : go->GetComponents<engine::Collider>()) {
    // With several colliders the first one in the physics world is taken. A lone collider counts
    // even outside the world, since there is nothing else to choose from.
    if (col->inWorld() || go->GetComponents<engine::Collider>().size() == 1) {
      return go->transform()->TransformPoint(col->shape().center);
    }
  }
  return go->transform()->position();
}

}  // namespace

// Press sends the button down, Unpress sends it up, Click does both with a frame after each, so
// the game sees a press and a release in separate frames.
void Runner::Pointer(const Command& c) {
  GameObject* go = EvaluateObject(c.value);
  engine::InputState& in = session_->runtime().input();
  const bool down = c.kind != CommandKind::Unpress;
  const bool up = c.kind != CommandKind::Press;
  // A missing object is noted and the button still goes, at the pointer's last position, as a
  // player's click would land somewhere. A check that follows has to tell whether it mattered.
  if (go == nullptr) {
    Note(c, c.value.text + " is none: nothing to " +
                (c.kind == CommandKind::Click ? "click"
                 : down                       ? "press"
                                              : "let go of"));
  } else {
    const auto* rect = go->GetComponent<engine::RectTransform>();
    if (rect == nullptr) throw ScriptError(c.line, c.value.text + " is not an interface element");
    // Brings the layout up to date first; a centre taken from corners of an earlier layout could
    // miss the element.
    engine::Canvas::ForceUpdateCanvases();
    const Vec2 point = ScreenCentre(*rect);
    if (down) {
      // An obstacle is reported but doesn't stop the click, which then lands on whatever is on
      // top.
      if (std::string why = Obstacle(go, point, c.value.text); !why.empty()) Note(c, why);
    }
    in.SetPointerPosition(point);
  }
  if (down) {
    in.KeyEvent(engine::KeyCode::Mouse0, true);
    Step();
  }
  if (up) {
    in.KeyEvent(engine::KeyCode::Mouse0, false);
    Step();
  }
}

// Drags the handle as a player would, in three frames: press where the handle is, move to the
// wanted value, let go. The path may name the slider component or the object that carries it.
void Runner::Slide(const Command& c) {
  const Value v = Evaluate(c.value);
  engine::Slider* s =
      v.kind == Value::Kind::Component ? dynamic_cast<engine::Slider*>(v.component.get()) : nullptr;
  GameObject* go = v.gameObject();
  if (s == nullptr && go != nullptr) s = go->GetComponent<engine::Slider>();
  // Tested before the missing slider, so that a path to nothing isn't reported as the wrong kind
  // of object.
  if (go == nullptr) throw ScriptError(c.line, c.value.text + " is none: there is no slider");
  if (s == nullptr) throw ScriptError(c.line, c.value.text + " is not a slider");
  // The value runs along the rectangle the handle (or else the fill) moves in.
  const engine::RectTransform* area = nullptr;
  if (auto* h = s->handleRect.get()) area = h->parentRect();
  if (area == nullptr) {
    if (auto* f = s->fillRect.get()) area = f->parentRect();
  }
  if (area == nullptr) area = go->GetComponent<engine::RectTransform>();
  if (area == nullptr) throw ScriptError(c.line, c.value.text + " has no rectangle to drag in");
  engine::Canvas::ForceUpdateCanvases();
  const std::array<Vec3, 4> corners = area->GetWorldCorners();
  const Vec2 lo = engine::RectTransformUtility::WorldToScreenPoint(nullptr, corners[0]);
  const Vec2 hi = engine::RectTransformUtility::WorldToScreenPoint(nullptr, corners[2]);
  const bool vertical = s->direction == engine::Slider::Direction::BottomToTop ||
                        s->direction == engine::Slider::Direction::TopToBottom;
  const bool reversed = s->direction == engine::Slider::Direction::RightToLeft ||
                        s->direction == engine::Slider::Direction::TopToBottom;
  // Turns a share from 0 to 1 into a point on the middle line of the area. From x 100 to 300, a
  // share of 0.25 lies at 150, or at 250 when the slider runs the other way.
  auto at = [&](float t) {
    if (reversed) t = 1.0f - t;
    Vec2 p = (lo + hi) * 0.5f;
    const int a = vertical ? 1 : 0;
    p[a] = lo[a] + (hi[a] - lo[a]) * t;
    return p;
  };
  // In a slider from 0 to 10 the value 2.5 is the share 0.25. Values beyond the ends stop at the
  // end, and a slider without a range uses 0 instead of dividing by it.
  const float range = s->maxValue() - s->minValue();
  const float target =
      range > 0.0f ? std::clamp((static_cast<float>(c.number) - s->minValue()) / range, 0.0f, 1.0f)
                   : 0.0f;
  // Pressing at the present value means that the press alone asks for no change; the move does.
  const Vec2 from = at(s->normalizedValue());
  if (std::string why = Obstacle(go, from, c.value.text); !why.empty()) Note(c, why);
  engine::InputState& in = session_->runtime().input();
  in.SetPointerPosition(from);
  in.KeyEvent(engine::KeyCode::Mouse0, true);
  Step();
  in.SetPointerPosition(at(target));
  Step();
  in.KeyEvent(engine::KeyCode::Mouse0, false);
  Step();
  // The tolerance grows with the number: 0.001 up to 1, and 0.05 for a target of 50. A slider that
  // reads something else is noted and doesn't fail the run.
  if (std::fabs(static_cast<double>(s->value()) - c.number) >
      0.001 * std::max(1.0, std::fabs(c.number))) {
    Note(c, c.value.text + " reads " + FormatNumber(static_cast<double>(s->value())) + ", not " +
                FormatNumber(c.number));
  }
}

// Turns the view to a direction by feeding the difference into the look input, so the controller
// moves the view itself, during the frame that follows.
void Runner::Turn(const Command& c, float yaw, float pitchUp) {
  engine::FirstPersonController* player = Player();
  if (player == nullptr) throw ScriptError(c.line, "there is no player in this scene");
  const float now = player->transform()->eulerAngles().y;
  const float down = std::clamp(-pitchUp, -89.0f, 89.0f);  // the controller's pitch looks down
  // The pitch difference is positive for looking up. At pitch 10, which is downwards, a wish of 30
  // up gives down = -30 and a difference of 10 - (-30) = 40.
  engine::CharacterInputSource::Current().AddLook(
      Vec2(engine::DeltaAngle(now, yaw), player->pitch() - down));
  Step();
}

void Runner::Look(const Command& c) {
  GameObject* go = EvaluateObject(c.value);
  if (go == nullptr) throw ScriptError(c.line, c.value.text + " is none: nothing to look at");
  engine::FirstPersonController* player = Player();
  if (player == nullptr) throw ScriptError(c.line, "there is no player in this scene");
  // The view starts at the player's own camera, else at the main camera, else at the player's
  // position.
  engine::Camera* cam =
      player->viewCamera() != nullptr ? player->viewCamera() : engine::Camera::main();
  const Vec3 eye = cam != nullptr ? cam->transform()->position() : player->transform()->position();
  const Vec3 d = Centre(go) - eye;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  // With no distance in any direction there is no angle to compute.
  if (flat < 1e-5f && std::fabs(d.y) < 1e-5f) {
    throw ScriptError(c.line, "the view is at the centre of " + c.value.text);
  }
  // Yaw is 0 along +z and 90 along +x. For an offset of (1, 1, 0) this gives a yaw of 90 and a
  // pitch of 45.
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = glm::degrees(std::atan2(d.y, flat));
  // Straight above or below, the yaw has no meaning; keeping the present one avoids a needless
  // spin.
  Turn(c, flat < 1e-5f ? player->transform()->eulerAngles().y : yaw, pitch);
}

void Runner::LookDir(const Command& c) {
  Turn(c, static_cast<float>(c.xyz[0]), static_cast<float>(c.xyz[1]));
}

// Puts the player on the floor at the given horizontal distance from the object, on the side where
// the player already is. The view isn't turned; that takes a look command.
void Runner::Approach(const Command& c) {
  GameObject* go = EvaluateObject(c.value);
  if (go == nullptr) throw ScriptError(c.line, c.value.text + " is none: nothing to approach");
  engine::FirstPersonController* player = Player();
  if (player == nullptr) throw ScriptError(c.line, "there is no player in this scene");
  const Vec3 centre = Centre(go);
  const Vec3 feet = player->transform()->position();
  // A direction on the floor: the second part of this pair is the world's z.
  Vec2 away(feet.x - centre.x, feet.z - centre.z);
  if (glm::length(away) < 1e-4f) {  // standing on it: step back from where the player faces
    const Vec3 f = player->transform()->forward();
    away = Vec2(-f.x, -f.z);
    // A player facing straight up or down has no horizontal direction either, so a fixed one is
    // used; normalizing a zero vector would give no usable numbers.
    if (glm::length(away) < 1e-4f) away = Vec2(0.0f, -1.0f);
  }
  away = glm::normalize(away) * static_cast<float>(c.number);
  // The ray starts 1 above the higher of the object's centre and the feet. For a centre at (0, 1,
  // 0), feet at (0, 0, 4) and a distance of 2, it starts at (0, 2, 2) and goes down.
  const Vec3 top(centre.x + away.x, std::max(centre.y, feet.y) + 1.0f, centre.z + away.y);
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(top, Vec3(0, -1, 0), 100.0f)) {
    GameObject* what = hit.gameObject();
    // The player and the object, with its parts, are no floor to stand on, so their hits are
    // skipped.
    if (hit.collider == player || what == go || what->transform()->IsChildOf(go->transform())) {
      continue;
    }
    if (player->PlaceOnFloor(Vec3(top.x, hit.point.y, top.z))) return;
    break;  // the floor there is taken: no free spot near it either
  }
  throw ScriptError(c.line,
                    "there is no free floor " + FormatNumber(c.number) + " from " + c.value.text);
}

// --- flow and checks ---

void Runner::While(const Command& c) {
  const std::int64_t start = frames_;
  std::int64_t rounds = 0;
  while (true) {
    const Value v = Evaluate(c.value);
    if (!Compare(v, c.op, c.literal)) return;
    // Two limits are needed: a body that runs no frame, such as one that just sets a value, would
    // never reach the limit on frames.
    if (frames_ - start > kLoopFrameLimit || ++rounds > kLoopFrameLimit) {
      Fail(c, "`" + c.source + "` still holds after " + std::to_string(frames_ - start) +
                  " frames and " + std::to_string(rounds - 1) + " rounds: " + c.value.text +
                  " is " + Describe(v));
    }
    if (c.body.empty()) {
      // An empty body waits: without a frame nothing in the game could change the condition.
      Step();
    } else {
      Execute(c.body);
    }
  }
}

void Runner::Expect(const Command& c) {
  // Counted before the outcome is known; the total is printed after a run that passes.
  ++checks_;
  const Value v = Evaluate(c.value);
  if (!Compare(v, c.op, c.literal)) {
    Fail(c, "expected " + c.value.text + " " + OpText(c.op) + " " + Describe(c.literal) +
                ", actual " + Describe(v));
  }
}

void Runner::ExpectLog(const Command& c, bool present) {
  ++checks_;
  // The mark counts every line since the start, the ring has lost the first logDropped_ of them.
  // With 100 dropped, a mark of 130 is index 30, and a mark of 80 becomes 0, the oldest line kept.
  const std::size_t from = std::max(logMark_, logDropped_) - logDropped_;
  const int since = lastLogCheck_;
  // Moves to the end of the log, not to the line found. Two checks in a row don't search the same
  // lines: the second sees only what was logged after the first.
  logMark_ = logDropped_ + log_.size();
  lastLogCheck_ = c.line;
  const engine::LogEntry* found = nullptr;
  for (std::size_t i = from; i < log_.size() && found == nullptr; ++i) {
    // Any part of the message matches, unlike tips and sounds, which must match whole.
    if (log_[i].message.find(c.text) != std::string::npos) found = &log_[i];
  }
  const std::string when =
      since != 0 ? " since the log check on line " + std::to_string(since) : " since the start";
  if (present && found == nullptr) {
    Fail(c, "expected a log line containing " + Quote(c.text) + when + ", actual none in " +
                std::to_string(log_.size() - from) + " lines");
  }
  if (!present && found != nullptr) {
    Fail(c, "expected no log line containing " + Quote(c.text) + when + ", actual [" +
                engine::LogLevelName(found->level) + "] " + found->message);
  }
}

// Looks at the texts showing now under active tip managers, so a tip that has already gone is not
// found. No mark is kept, and the same tip can be expected twice.
void Runner::ExpectTip(const Command& c) {
  ++checks_;
  std::vector<std::string> showing;
  ForEachObject([&](GameObject* go) {
    const TipManager* tips = go->GetComponent<TipManager>();
    if (tips == nullptr || !go->activeInHierarchy()) return true;
    for (engine::Text* t : go->GetComponentsInChildren<engine::Text>(false)) {
      showing.push_back(t->text);
    }
    return true;
  });
  // The whole text has to be equal, as the player sees it.
  if (std::find(showing.begin(), showing.end(), c.text) != showing.end()) return;
  std::string now;
  for (const std::string& s : showing)
    now += (now.empty() ? "" : ", ") + Quote(s);
  Fail(c, "expected the tip " + Quote(c.text) + " showing, actual " +
              (now.empty() ? std::string("no tip") : now));
}

void Runner::ExpectSound(const Command& c) {
  ++checks_;
  engine::NullAudioBackend* rec = engine::AudioSystem::Get().nullBackend();
  // Windowed runs start without sound, so the recording back end is expected there too.
  if (rec == nullptr) Fail(c, "sounds can't be checked: a sound device is in use");
  // The back end keeps a ring of records: the mark counts every record ever made.
  const auto& events = rec->events();
  // The number of the oldest record kept. With 500 recorded and 200 in the ring this is 300: a
  // mark of 350 gives index 50, a mark of 250 gives 0. The outer minimum keeps the index inside
  // the ring.
  const std::uint64_t first = rec->recorded() - events.size();
  const std::size_t from = static_cast<std::size_t>(
      std::min<std::uint64_t>(soundMark_ - std::min(soundMark_, first), events.size()));
  const int since = lastSoundCheck_;
  // As with the log, the next sound check starts after everything recorded so far.
  soundMark_ = rec->recorded();
  lastSoundCheck_ = c.line;
  std::string heard;
  for (std::size_t i = from; i < events.size(); ++i) {
    // Other kinds of records, whatever their clip, don't count as a sound heard.
    if (events[i].kind != engine::AudioRecord::Kind::Play) continue;
    if (events[i].clip == c.text) return;
    heard += (heard.empty() ? "" : ", ") + Quote(events[i].clip);
  }
  Fail(c, "expected the sound " + Quote(c.text) +
              (since != 0 ? " since the sound check on line " + std::to_string(since)
                          : std::string(" since the start")) +
              ", actual " + (heard.empty() ? std::string("no sound") : heard));
}

void Runner::ExpectHost(const Command& c) {
  ++checks_;
  // The same arithmetic as in ExpectLog over the same log, with a mark of its own, so log checks
  // and host checks don't use up each other's lines.
  const std::size_t from = std::max(hostMark_, logDropped_) - logDropped_;
  const int since = lastHostCheck_;
  hostMark_ = logDropped_ + log_.size();
  lastHostCheck_ = c.line;
  // "showInsert" is the call showInsert(...); with its arguments written out, that exact call.
  const std::string wanted = "." + c.text + (c.text.find('(') == std::string::npos ? "(" : "");
  std::string calls;
  for (std::size_t i = from; i < log_.size(); ++i) {
    const std::string& m = log_[i].message;
    if (log_[i].level != engine::LogLevel::Info || !m.starts_with(kHostPrefix)) continue;
    if (m.find(wanted) != std::string::npos) return;
    const std::size_t open = m.find('(');
    // Searching backwards from the bracket finds the dot before the method's name, even if the
    // arguments contain dots. The name between the two goes into the list of actual calls.
    const std::size_t dot = m.rfind('.', open);
    if (open != std::string::npos && dot != std::string::npos) {
      calls += (calls.empty() ? "" : ", ") + m.substr(dot + 1, open - dot - 1);
    }
  }
  Fail(c, "expected the host call " + Quote(c.text) +
              (since != 0 ? " since the host check on line " + std::to_string(since)
                          : std::string(" since the start")) +
              ", actual " + (calls.empty() ? std::string("no call") : calls));
}

// --- messages ---

std::string Runner::Stamp() const {
  // Before the first boot there is no clock to read, so blanks keep the column.
  if (!session_) return "          ";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%7.2f s  ", session_->runtime().clock().time());
  return buf;
}

// For things worth knowing that don't decide the run: the exit code stays as it is.
void Runner::Note(const Command& c, const std::string& text) {
  out_ << Stamp() << "(line " << c.line << ": " << text << ")" << std::endl;
}

void Runner::Fail(const Command& c, const std::string& message) const {
  // Doesn't return. Run catches it, prints the latest log lines and ends with kFailed.
  throw Failure{c.line, message};
}

// --- the file ---

int RunScenarioFile(const Options& options, const std::string& contentDir) {
  // The caller must have made sure that a scenario was given; the optional is read without a test.
  const std::string& file = *options.scenario;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "burrow: can't read the scenario " << file << "\n";
    return kScriptError;
  }
  // Read with a cap too: the file may have grown since the command line was checked.
  std::string text(kMaxScenarioBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cut to what was really read. The buffer has one byte more than allowed, so a file of exactly 1
  // MiB passes and one byte more shows up as too large.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxScenarioBytes) {
    std::cerr << "burrow: --scenario " << file << " is larger than 1 MiB\n";
    return kScriptError;
  }
  Script script;
  try {
    script = ParseScript(text, file);
  } catch (const ScriptError& e) {
    std::cerr << file << ":" << e.line << ": " << e.what() << "\n";
    return kScriptError;
  }
  GameSessionSettings settings;
  settings.contentDir = contentDir;
  settings.dataDir = options.dataDir;
  settings.inMemorySave = !options.dataDir;  // never the player's own save
  settings.reportSaves = options.reportSaves;
  settings.seed = options.seed;
  // The command line's choices go in before the script runs, so the script's own seed and host
  // commands can replace them.
  ApplyHostOptions(options, settings);
  Runner runner(std::move(script), settings, std::cout, std::cerr);
  // Has to come before Run, because Start decides at each boot whether to open a window.
  runner.ShowWindow(options.window);
  return runner.Run();
}

}  // namespace scenario
