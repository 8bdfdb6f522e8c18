// Scenario scripts: the text a designer or tester writes, parsed into commands. Parsing needs no
// running game, so a script with a typo is refused before anything starts.
//
// The format, one command a line: leading spaces are ignored, `#` at the start of a word begins
// a comment (inside a word, as in `Item#2`, it counts a match), texts go in double quotes with
// `\"` for a quote and `\\` for a backslash. `repeat N` and `while VALUE OP LITERAL` open blocks
// that `end` closes; they nest.
//
// Set-up commands (prefs, seed, host) come before the game starts, `boot` or `open` starts it
// once, and the commands that play or look at the game come after it; `say` may come anywhere.
//
// Sections: literals and comparisons, value paths, commands, parsing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"

namespace scenario {

// A mistake in the script itself: an unknown command, a bad path, a missing `end` ...
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

// --- literals and comparisons ---

struct Literal {
  enum class Kind { None, Bool, Number, Text };
  Kind kind = Kind::None;
  bool boolean = false;
  double number = 0.0;
  bool whole = false;  // written without a decimal point or exponent
  std::string text;
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Near };

// "3", "-2.5", "true", "none", "\"text\"" (a quoted word) -> the literal; none for anything else.
std::optional<Literal> ParseLiteral(std::string_view word, bool quoted);
std::optional<Op> ParseOp(std::string_view word);
const char* OpText(Op op);

// --- value paths ---

// What a VALUE names: `prefs.KEY`, `scene`, `count @NAME`, `acceleration.x|y|z` (the input's,
// in g), or a path that starts at a component
// type (`HollowGame`, `Item#2`), an active object by name (`@Block`, `@Block#3`) or an object by
// path (`/Cell/土堆`) and goes on with `.segment`s.
struct ValuePath {
  enum class Root { Prefs, Scene, Count, Acceleration, Type, Named, ByPath };
  Root root = Root::Scene;
  std::string name;  // the prefs key, type name, object name, axis or "Root/Child" path
  int index = 1;     // the N of `#N`, from 1
  std::vector<std::string> segments;
  std::string text;  // as written, for messages
};

// Parses one VALUE word (`count @NAME` is two words: pass "count @NAME" joined by a space).
// Throws ScriptError on a malformed path.
ValuePath ParseValuePath(std::string_view text, int line);

// Key names as scripts write them (I, H, P, Space, Escape, W, Up, F1 ...), any case.
std::optional<engine::KeyCode> ParseKeyName(std::string_view name);

// --- commands ---

enum class CommandKind {
  // set-up
  Prefs,
  Seed,
  HostGgtype,
  HostMarket,
  HostVideo,
  HostAds,
  // start
  Boot,
  Open,
  // time
  Frames,
  Wait,
  // input
  Key,
  Hold,
  Release,
  Click,
  Press,
  Unpress,
  Slide,
  Look,
  LookDir,
  Teleport,
  Tilt,
  Approach,
  Send,
  // state
  Set,
  // flow
  Repeat,
  While,
  // checks and output
  Expect,
  ExpectLog,
  ExpectNoLog,
  ExpectTip,
  ExpectSound,
  ExpectHost,
  Print,
  Screenshot,
  Say,
};

struct Command {
  CommandKind kind = CommandKind::Say;
  int line = 0;
  std::string source;  // the line as written, without indentation and comment

  std::string text;                  // prefs key, market, video outcome, scene, message, file ...
  std::optional<std::string> extra;  // the TEXT of `send MESSAGE "TEXT"`
  std::int64_t count = 0;            // prefs value, frames, repeat count, ggtype
  std::uint64_t seed = 0;
  double number = 0.0;          // wait seconds, slide value, approach distance
  std::array<double, 3> xyz{};  // teleport X Y Z; tilt X Y Z; lookdir YAW PITCH
  engine::KeyCode key = engine::KeyCode::None;
  ValuePath value;  // the VALUE or target T
  Op op = Op::Eq;
  Literal literal;
  std::vector<Command> body;  // repeat and while
};

struct Script {
  std::string file;  // for messages
  std::vector<Command> commands;
};

// --- parsing ---

// Parses a whole script; throws ScriptError at the first mistake.
Script ParseScript(std::string_view text, std::string file);

}  // namespace scenario
