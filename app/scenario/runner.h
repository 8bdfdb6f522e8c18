// The scenario runner: plays a parsed script against the game, one fixed step of 1/60 s a frame,
// and reports in plain words. Headless by default; with ShowWindow (burrow --window) the same
// steps play in the game's window, drawn frame by frame, and `screenshot FILE` writes the
// picture (headless, it is noted and skipped).
//
// How the commands meet the frame loop:
//   - `frames N` and `wait S` step frames; so do the input commands that go through the engine's
//     input: `key` (one frame with the key down; it comes up in the next frame), `click` (press
//     in one frame, release in the next), `press` and `unpress` (one frame each), `slide` (press,
//     drag, release: three frames), `look` and `lookdir` (the turn takes one frame).
//   - `hold`, `release`, `send`, `teleport`, `approach` and `set` act between frames: their
//     effect shows from the next frame on (positions and fields at once).
//   - `while` runs its body while the comparison holds; an empty body waits frame by frame.
//     A loop that runs more than 60,000 frames (or times) fails the scenario.
//   - The log, sound and host checks look at what happened since the last check of their kind.
//
// Exit codes: 0 when every expectation holds, 1 at the first that fails (or when the game can't
// start), 2 for a mistake in the script.
#pragma once

#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "app/scenario/script.h"
#include "engine/core/log.h"

struct Options;
class GameWindow;

namespace scenario {

enum ExitCode : int { kPassed = 0, kFailed = 1, kScriptError = 2 };

class Runner {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr int kLoopFrameLimit = 60000;

  // `settings` are the command line's; the script's set-up commands change them before the game
  // starts. Narration and results go to `out`, failures and script errors to `err`.
  Runner(Script script, GameSessionSettings settings, std::ostream& out, std::ostream& err);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  int Run();
  // Plays in the game's window (a real one, sound off, no vsync: as fast as it draws).
  void ShowWindow(bool on) { windowed_ = on; }

 private:
  struct Failure {
    int line;
    std::string message;
  };

  void Execute(const std::vector<Command>& commands);
  void Do(const Command& c);

  // game and frames
  void Start(const Command& c);
  void Open(const Command& c);
  void Step();
  void WaitSeconds(const Command& c);
  // input
  void Key(const Command& c);
  // A key of the keyboard as the window passes it: through the key bindings.
  void KeyEvent(engine::KeyCode pressed, bool down);
  void Pointer(const Command& c);
  void Slide(const Command& c);
  void Look(const Command& c);
  void LookDir(const Command& c);
  void Approach(const Command& c);
  void Turn(const Command& c, float yaw, float pitchUp);
  // flow and checks
  void While(const Command& c);
  void Expect(const Command& c);
  void ExpectLog(const Command& c, bool present);
  void ExpectTip(const Command& c);
  void ExpectSound(const Command& c);
  void ExpectHost(const Command& c);

  std::string Stamp() const;  // the game time, for narration
  void Note(const Command& c, const std::string& text);
  [[noreturn]] void Fail(const Command& c, const std::string& message) const;

  Script script_;
  GameSessionSettings settings_;
  bool adsChosen_ = false;  // "host ads show|hide" was given: other host lines keep it
  std::ostream& out_;
  std::ostream& err_;
  std::vector<std::pair<std::string, std::int32_t>> prefs_;
  std::unique_ptr<GameSession> session_;
  bool windowed_ = false;
  std::unique_ptr<GameWindow> window_;  // with ShowWindow, over session_

  static constexpr std::size_t kLogLimit = 20000;
  std::deque<engine::LogEntry> log_;  // the latest kLogLimit lines
  std::size_t logDropped_ = 0;        // lines the ring has let go
  int sink_ = 0;
  std::size_t logMark_ = 0, hostMark_ = 0, soundMark_ = 0;
  int lastLogCheck_ = 0, lastHostCheck_ = 0, lastSoundCheck_ = 0;
  std::int64_t frames_ = 0;
  int checks_ = 0;
  bool quitNoted_ = false;
};

// `burrow --scenario FILE`: reads and parses the file, runs it with the command line's settings
// (an in-memory save unless --data-dir is given) and returns the exit code.
int RunScenarioFile(const Options& options, const std::string& contentDir);

}  // namespace scenario
