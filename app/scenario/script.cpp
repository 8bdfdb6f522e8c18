// Sections: words of a line, literals, value paths, key names, commands, blocks.
#include "app/scenario/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

namespace scenario {
namespace {

// --- words of a line ---

struct Word {
  std::string text;
  // Keeps a quoted text apart from the same bare characters: "3" is a text where 3 is a number,
  // and a quoted command name is not a command.
  bool quoted = false;
};

// A carriage return counts as space, so lines ending in \r\n read the same as lines ending in \n.
// The newline is not listed because the Parser constructor has already split the text at it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a line into words and quoted texts; stops at a comment. `source` gets the line without
// indentation and comment.
std::vector<Word> SplitLine(std::string_view line, int number, std::string& source) {
  // For two spaces followed by `key W  # go`, the words are `key` and `W`, `first` is 2 and `last`
  // is 7, so `source` becomes `key W`. A blank or comment-only line gives no words and an empty
  // `source`.
  std::vector<Word> words;
  std::size_t i = 0;
  std::size_t last = 0;  // end of the last word, for `source`
  std::size_t first = std::string_view::npos;
  while (i < line.size()) {
    if (IsSpace(line[i])) {
      ++i;
      continue;
    }
    // The test runs only between words, so the `#` in `@Block#2` stays part of its word and is
    // read later as an index.
    if (line[i] == '#') break;  // a comment: `#` at the start of a word
    if (first == std::string_view::npos) first = i;
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.text += line[i + 1];
          i += 2;
          continue;
        }
        ++i;
        if (c == '"') {
          closed = true;
          break;
        }
        w.text += c;
      }
      if (!closed) throw ScriptError(number, "a text in double quotes is not closed");
      // A `#` may touch the closing quote and starts a comment there, while other characters would
      // silently become a second word and are refused.
      if (i < line.size() && !IsSpace(line[i]) && line[i] != '#') {
        throw ScriptError(number, "put a space after the closing quote of \"" + w.text + "\"");
      }
    } else {
      while (i < line.size() && !IsSpace(line[i])) {
        if (line[i] == '"') {
          throw ScriptError(number, "a quote inside a word: put texts in quotes of their own");
        }
        w.text += line[i++];
      }
    }
    last = i;
    // An empty text "" is pushed too, so it still counts as an argument when Make checks the
    // number of words.
    words.push_back(std::move(w));
  }
  source = first == std::string_view::npos ? std::string()
                                           : std::string(line.substr(first, last - first));
  return words;
}

// Reads the whole of `s` as a finite number. A leading plus is removed first because
// std::from_chars does not accept one.
bool ParseDouble(std::string_view s, double& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // `p == end` refuses trailing characters, so `12abc` fails instead of giving 12. std::from_chars
  // also accepts `inf` and `nan`, which isfinite turns away, so callers can compare the result
  // without thinking of NaN.
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Same rules as ParseDouble for an integer type. `T` sets the range: a value that doesn't fit
// makes from_chars report an error and the result is false, not a wrapped number. `3.0` fails
// because reading stops at the dot.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

// --- literals ---

std::optional<Literal> ParseLiteral(std::string_view word, bool quoted) {
  Literal l;
  // Quoted words are settled first, so "true", "none" and "5" in quotes stay texts and are not
  // read as a flag, nothing or a number.
  if (quoted) {
    l.kind = Literal::Kind::Text;
    l.text = std::string(word);
    return l;
  }
  // `none` is the literal as constructed, so this relies on the default kind of Literal standing
  // for it.
  if (word == "none") return l;
  if (word == "true" || word == "false") {
    l.kind = Literal::Kind::Bool;
    l.boolean = word == "true";
    return l;
  }
  if (ParseDouble(word, l.number)) {
    l.kind = Literal::Kind::Number;
    // Remembers how the number was written, not just its value: `5` is whole, `5.0` and `5e0` are
    // not, though all three store 5.
    l.whole = word.find_first_of(".eE") == std::string_view::npos;
    return l;
  }
  // A bare word that is none of these is left for the caller to report, since only the caller
  // knows the line number.
  return std::nullopt;
}

std::optional<Op> ParseOp(std::string_view word) {
  // The keys are views of string literals, which live as long as the program, so the table can
  // hold them without copies. A new operator needs an entry here and a case in OpText.
  static const std::map<std::string_view, Op> ops{{"==", Op::Eq},  {"!=", Op::Ne}, {"<", Op::Lt},
                                                  {"<=", Op::Le},  {">", Op::Gt},  {">=", Op::Ge},
                                                  {"~=", Op::Near}};
  auto it = ops.find(word);
  if (it == ops.end()) return std::nullopt;
  return it->second;
}

const char* OpText(Op op) {
  switch (op) {
    case Op::Eq:
      return "==";
    case Op::Ne:
      return "!=";
    case Op::Lt:
      return "<";
    case Op::Le:
      return "<=";
    case Op::Gt:
      return ">";
    case Op::Ge:
      return ">=";
    case Op::Near:
      return "~=";
  }
  return "?";
}

// --- value paths ---

ValuePath ParseValuePath(std::string_view text, int line) {
  // The fixed forms are tried first: `scene`, `prefs.`, `acceleration.` and `count `. What is left
  // is split into a root and segments. `@Door#2.active` gives root Named, name `Door`, index 2 and
  // the segment `active`.
  ValuePath p;
  p.text = std::string(text);
  // Builds the error without throwing it, so callers write `throw fail(...)`. It quotes `p.text`,
  // which is why that is set before anything is checked.
  auto fail = [&](const std::string& why) -> ScriptError {
    return ScriptError(line, "\"" + p.text + "\" is not a value I can read: " + why);
  };
  if (text == "scene") {
    p.root = ValuePath::Root::Scene;
    return p;
  }
  if (text.starts_with("prefs.")) {
    p.root = ValuePath::Root::Prefs;
    // Everything after the six characters of `prefs.` is the key, dots included: `prefs.a.b` has
    // the name `a.b` and no segments.
    p.name = std::string(text.substr(6));
    if (p.name.empty()) throw fail("the key after \"prefs.\" is missing");
    return p;
  }
  if (text.starts_with("acceleration.")) {
    p.root = ValuePath::Root::Acceleration;
    // The dot is kept for the comparison and erased after it: `acceleration.x` gives `.x`, then
    // `x`. Comparing the whole rest also refuses longer forms such as `acceleration.x.y`.
    p.name = std::string(text.substr(std::string_view("acceleration").size()));
    if (p.name != ".x" && p.name != ".y" && p.name != ".z")
      throw fail("write acceleration.x, .y or .z");
    p.name.erase(0, 1);
    return p;
  }
  std::string_view rest = text;
  if (rest.starts_with("count ")) {
    p.root = ValuePath::Root::Count;
    rest.remove_prefix(6);
    // After `count ` is removed, at least the `@` and one more character must remain, so `count @`
    // fails here.
    if (!rest.starts_with('@') || rest.size() < 2) throw fail("write count @NAME");
    p.name = std::string(rest.substr(1));
    // A count covers a name as a whole, so neither an index nor a property may follow; without
    // this check they would become part of the name.
    if (p.name.find_first_of(".#") != std::string::npos) {
      throw fail("count takes a plain object name, as in count @Block");
    }
    return p;
  }
  // The root, up to the first '.' (and its #N).
  const std::size_t dot = rest.find('.');
  // With no dot, `dot` is npos and substr takes the whole text as the head. The split is at the
  // first dot, so an object name that contains one can't be written in a path.
  std::string_view head = rest.substr(0, dot);
  std::string_view tail = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  if (head.starts_with('/')) {
    p.root = ValuePath::Root::ByPath;
    // The leading slash is dropped from the stored name: `/Cell/Door.active` gives `Cell/Door` and
    // the segment `active`. Empty parts are refused. A `#` is not split off in this form and stays
    // in the name.
    head.remove_prefix(1);
    if (head.empty() || head.ends_with('/') || head.find("//") != std::string_view::npos) {
      throw fail("write an object path such as /Cell/Door");
    }
    p.name = std::string(head);
  } else {
    const bool named = head.starts_with('@');
    if (named) head.remove_prefix(1);
    p.root = named ? ValuePath::Root::Named : ValuePath::Root::Type;
    const std::size_t hash = head.find('#');
    if (hash != std::string_view::npos) {
      // The index must be all digits after the `#` and at least 1, so `@Door#`, `@Door#0` and
      // `@Door#2#3` fail. Without a `#`, `p.index` keeps its default.
      if (!ParseWhole(head.substr(hash + 1), p.index) || p.index < 1) {
        throw fail("the number after # counts from 1");
      }
      head = head.substr(0, hash);
    }
    // Checked after `@` and `#N` are cut off, so `@#2` is caught too. The identifier test below
    // relies on it when it calls front().
    if (head.empty()) throw fail(named ? "the object name after @ is missing" : "it is empty");
    p.name = std::string(head);
    if (!named) {
      // Only a bare type name must look like an identifier; a name after `@` may hold other
      // characters. The casts to unsigned char are needed because isalnum and isdigit are
      // undefined for negative char values.
      const bool identifier =
          std::all_of(
              p.name.begin(), p.name.end(),
              [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) &&
          !std::isdigit(static_cast<unsigned char>(p.name.front()));
      if (!identifier) {
        throw fail(
            "start with a component type (HollowGame), @NAME, /Path, scene, prefs.KEY or "
            "acceleration.x");
      }
    }
  }
  // The test is on the dot and not on an empty tail, so `@Door.` enters the loop and fails with an
  // empty part instead of passing as `@Door`. `a.b.c` gives the segments `b` and `c`.
  if (dot != std::string_view::npos) {
    while (true) {
      const std::size_t next = tail.find('.');
      std::string_view seg = tail.substr(0, next);
      if (seg.empty()) throw fail("there is an empty part between two dots");
      p.segments.emplace_back(seg);
      if (next == std::string_view::npos) break;
      tail = tail.substr(next + 1);
    }
  }
  return p;
}

// --- key names ---

std::optional<engine::KeyCode> ParseKeyName(std::string_view name) {
  using engine::KeyCode;
  // Names are compared in lower case, so `W` and `w`, or `Space` and `space`, are the same key.
  std::string k;
  for (char c : name)
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Letters and digits are cast straight from their character codes, so this depends on KeyCode
  // giving these keys the codes of the lower-case letters and the digits.
  if (k.size() == 1 && k[0] >= 'a' && k[0] <= 'z') return static_cast<KeyCode>(k[0]);
  if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') return static_cast<KeyCode>(k[0]);
  static const std::map<std::string, KeyCode> named{
      {"space", KeyCode::Space},
      {"escape", KeyCode::Escape},
      {"esc", KeyCode::Escape},
      {"return", KeyCode::Return},
      {"enter", KeyCode::Return},
      {"tab", KeyCode::Tab},
      {"backspace", KeyCode::Backspace},
      {"shift", KeyCode::LeftShift},
      {"leftshift", KeyCode::LeftShift},
      {"rightshift", KeyCode::RightShift},
      {"ctrl", KeyCode::LeftControl},
      {"control", KeyCode::LeftControl},
      {"leftcontrol", KeyCode::LeftControl},
      {"rightcontrol", KeyCode::RightControl},
      {"up", KeyCode::UpArrow},
      {"uparrow", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},
      {"downarrow", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},
      {"leftarrow", KeyCode::LeftArrow},
      {"right", KeyCode::RightArrow},
      {"rightarrow", KeyCode::RightArrow},
  };
  if (auto it = named.find(k); it != named.end()) return it->second;
  int f = 0;
  // A single `f` has already been returned as the letter. The rest must be a number from 1 to 12,
  // and the result counts on from F1, so `f5` is F1 + 4; this needs the function keys to have
  // consecutive values.
  if (k.size() >= 2 && k[0] == 'f' && ParseWhole(std::string_view(k).substr(1), f) && f >= 1 &&
      f <= 12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
  }
  return std::nullopt;
}

// --- commands ---

namespace {

// Where in a script a command may stand, as CheckStage enforces it. Game and Flow get the same
// check.
enum class Stage { SetUp, Start, Game, Anywhere, Flow };

// One row of the command table. `kind` may be provisional: Make replaces it for `host` and
// `expect` once it has read the next word. `usage` is shown after the word "write" in errors, so
// it must match what Make accepts.
struct CommandSyntax {
  CommandKind kind;
  Stage stage;
  const char* usage;
};

// A new command needs a row here and a case in Make; without the case it ends in the default
// branch with a usage error. `end` has no row because Block handles it before the table is
// searched.
const std::map<std::string_view, CommandSyntax>& Commands() {
  static const std::map<std::string_view, CommandSyntax> commands{
      {"prefs", {CommandKind::Prefs, Stage::SetUp, "prefs KEY INT"}},
      {"seed", {CommandKind::Seed, Stage::SetUp, "seed N"}},
      {"host",
       {CommandKind::HostGgtype, Stage::SetUp,
        "host ggtype N, host market EN|CN, host ads show|hide or host video "
        "complete|fail|close|never"}},
      {"boot", {CommandKind::Boot, Stage::Start, "boot"}},
      {"open", {CommandKind::Open, Stage::Start, "open home|cell"}},
      {"frames", {CommandKind::Frames, Stage::Game, "frames N"}},
      {"wait", {CommandKind::Wait, Stage::Game, "wait SECONDS"}},
      {"key", {CommandKind::Key, Stage::Game, "key K"}},
      {"hold", {CommandKind::Hold, Stage::Game, "hold K"}},
      {"release", {CommandKind::Release, Stage::Game, "release K"}},
      {"click", {CommandKind::Click, Stage::Game, "click T"}},
      {"press", {CommandKind::Press, Stage::Game, "press T"}},
      {"unpress", {CommandKind::Unpress, Stage::Game, "unpress T"}},
      {"slide", {CommandKind::Slide, Stage::Game, "slide T VALUE"}},
      {"look", {CommandKind::Look, Stage::Game, "look T"}},
      {"lookdir", {CommandKind::LookDir, Stage::Game, "lookdir YAW PITCH"}},
      {"teleport", {CommandKind::Teleport, Stage::Game, "teleport X Y Z"}},
      {"tilt", {CommandKind::Tilt, Stage::Game, "tilt X Y Z"}},
      {"approach", {CommandKind::Approach, Stage::Game, "approach T [DIST]"}},
      {"send", {CommandKind::Send, Stage::Game, "send MESSAGE [\"TEXT\"]"}},
      {"set", {CommandKind::Set, Stage::Game, "set VALUE LITERAL"}},
      {"repeat", {CommandKind::Repeat, Stage::Flow, "repeat N"}},
      {"while", {CommandKind::While, Stage::Flow, "while VALUE OP LITERAL"}},
      {"expect",
       {CommandKind::Expect, Stage::Game,
        "expect VALUE OP LITERAL, or expect log|nolog|tip|sound|host \"TEXT\""}},
      {"print", {CommandKind::Print, Stage::Game, "print VALUE"}},
      {"screenshot", {CommandKind::Screenshot, Stage::Game, "screenshot FILE"}},
      {"say", {CommandKind::Say, Stage::Anywhere, "say \"TEXT\""}},
  };
  return commands;
}

class Parser {
 public:
  Parser(std::string_view text, std::string file) {
    script_.file = std::move(file);
    // Must go before the split, or the mark would stick to the first word and make it an unknown
    // command.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t nl = text.find('\n', start);
      // The lines are views into `text`, so the text must outlive the parser. A final newline adds
      // one empty last line, which Block skips.
      lines_.push_back(
          text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
  }

  Script Parse() {
    script_.commands = Block(nullptr);
    // Moves the script out, so a parser can be used for one Parse call.
    return std::move(script_);
  }

 private:
  // Commands up to the `end` of `opener` (or the end of the file when there is none).
  std::vector<Command> Block(const Command* opener) {
    // Nested blocks share `next_`: the inner call reads up to and including its `end`, and the
    // outer loop goes on with the line after it. In `repeat 3`, `frames 10`, `end`, the `frames`
    // command lands in the body of `repeat`.
    std::vector<Command> out;
    while (next_ < lines_.size()) {
      const int number = static_cast<int>(next_) + 1;
      std::string source;
      std::vector<Word> words = SplitLine(lines_[next_++], number, source);
      if (words.empty()) continue;
      if (!words[0].quoted && words[0].text == "end") {
        if (opener == nullptr) throw ScriptError(number, "`end` without a `repeat` or `while`");
        if (words.size() > 1) throw ScriptError(number, "`end` takes nothing after it");
        return out;
      }
      Command c = Make(words, number);
      // Set before the body is read, because a missing `end` is reported with the opener's own
      // source and line.
      c.source = std::move(source);
      if (c.kind == CommandKind::Repeat || c.kind == CommandKind::While) {
        ++depth_;
        c.body = Block(&c);
        --depth_;
      }
      out.push_back(std::move(c));
    }
    if (opener != nullptr) {
      throw ScriptError(opener->line, "`" + opener->source + "` has no `end`");
    }
    return out;
  }

  Command Make(const std::vector<Word>& w, int line) {
    const auto& table = Commands();
    // A quoted first word never matches a command, even if its text is the name of one.
    auto it = w[0].quoted ? table.end() : table.find(w[0].text);
    if (it == table.end()) {
      throw ScriptError(line, "unknown command \"" + w[0].text + "\"");
    }
    const CommandSyntax& syntax = it->second;
    Command c;
    c.kind = syntax.kind;
    c.line = line;
    auto usage = [&]() { return ScriptError(line, std::string("write ") + syntax.usage); };
    // Checks the position before reading it, so a missing argument becomes a usage error. number,
    // whole, key and value go through it, which is why they can use `w[i]` in their own messages.
    auto plain = [&](std::size_t i) -> const std::string& {
      if (i >= w.size() || w[i].quoted) throw usage();
      return w[i].text;
    };
    auto number = [&](std::size_t i) {
      double v = 0;
      if (!ParseDouble(plain(i), v)) {
        throw ScriptError(line, "\"" + w[i].text + "\" is not a number (" + syntax.usage + ")");
      }
      return v;
    };
    // Reads into 64 bits, so callers with a 32-bit limit check the upper end themselves. With a
    // negative `min` the message leaves the bound out.
    auto whole = [&](std::size_t i, std::int64_t min) {
      std::int64_t v = 0;
      if (!ParseWhole(plain(i), v) || v < min) {
        throw ScriptError(line,
                          "\"" + w[i].text + "\" is not a whole number" +
                              (min >= 0 ? std::string(" of ") + std::to_string(min) + " or more"
                                        : std::string()) +
                              " (" + syntax.usage + ")");
      }
      return v;
    };
    auto words = [&](std::size_t min, std::size_t max) {
      if (w.size() < min || w.size() > max) throw usage();
    };
    auto key = [&](std::size_t i) {
      const auto k = ParseKeyName(plain(i));
      if (!k) throw ScriptError(line, "unknown key \"" + w[i].text + "\"");
      return *k;
    };
    // A VALUE: one word, or `count @NAME`.
    auto value = [&](std::size_t& i) {
      const std::string& first = plain(i);
      if (first == "count") {
        c.value = ParseValuePath("count " + plain(i + 1), line);
        i += 2;
      } else {
        c.value = ParseValuePath(first, line);
        i += 1;
      }
    };
    auto literal = [&](std::size_t i) {
      if (i >= w.size()) throw usage();
      const auto l = ParseLiteral(w[i].text, w[i].quoted);
      if (!l) {
        throw ScriptError(
            line, "\"" + w[i].text + "\" is not a number, true, false, none or a text in quotes");
      }
      return *l;
    };
    auto comparison = [&](std::size_t i) {
      // In `expect count @Block == 3` the value moves `i` from 1 to 3, the operator is word 3, the
      // literal word 4, and 3 + 2 equals the 5 words of the line. Anything after the literal is a
      // usage error.
      value(i);
      if (i >= w.size()) throw usage();
      const auto op = w[i].quoted ? std::nullopt : ParseOp(w[i].text);
      if (!op) {
        throw ScriptError(line, "\"" + w[i].text + "\" is not a comparison (== != < <= > >= ~=)");
      }
      c.op = *op;
      c.literal = literal(i + 1);
      if (i + 2 != w.size()) throw usage();
    };
    auto quotedText = [&](std::size_t i) -> const std::string& {
      if (i >= w.size() || !w[i].quoted) throw usage();
      return w[i].text;
    };

    // Runs before the arguments are read, so a command in the wrong place is reported as such even
    // when its arguments are wrong too.
    CheckStage(syntax, w[0].text, line);
    switch (syntax.kind) {
      case CommandKind::Prefs:
        words(3, 3);
        c.text = plain(1);
        c.count = whole(2, INT32_MIN);
        if (c.count > INT32_MAX) throw ScriptError(line, "the value does not fit in 32 bits");
        break;
      case CommandKind::Seed:
        words(2, 2);
        if (!ParseWhole(plain(1), c.seed)) {
          throw ScriptError(line, "\"" + w[1].text + "\" is not a whole number of 0 or more");
        }
        break;
      // The table gives every `host` line this kind. Only `ggtype` keeps it; the other three words
      // replace it with their own.
      case CommandKind::HostGgtype: {
        words(3, 3);
        const std::string& what = plain(1);
        if (what == "ggtype") {
          c.count = whole(2, INT32_MIN);
          if (c.count > INT32_MAX) throw ScriptError(line, "the value does not fit in 32 bits");
        } else if (what == "market") {
          c.kind = CommandKind::HostMarket;
          c.text = plain(2);
          if (c.text != "EN" && c.text != "CN") throw ScriptError(line, "the market is EN or CN");
        } else if (what == "ads") {
          c.kind = CommandKind::HostAds;
          c.text = plain(2);
          if (c.text != "show" && c.text != "hide") throw ScriptError(line, "ads are show or hide");
        } else if (what == "video") {
          c.kind = CommandKind::HostVideo;
          c.text = plain(2);
          if (c.text != "complete" && c.text != "fail" && c.text != "close" && c.text != "never") {
            throw ScriptError(line, "the video ends with complete, fail, close or never");
          }
        } else {
          throw usage();
        }
        break;
      }
      case CommandKind::Boot:
        words(1, 1);
        break;
      case CommandKind::Open:
        words(2, 2);
        c.text = plain(1);
        if (c.text != "home" && c.text != "cell") {
          throw ScriptError(line, "open takes home or cell (boot starts the start scene)");
        }
        break;
      case CommandKind::Frames:
        words(2, 2);
        c.count = whole(1, 0);
        break;
      case CommandKind::Wait:
        words(2, 2);
        c.number = number(1);
        // NaN can't reach this point because ParseDouble refuses it, so a plain comparison is
        // enough.
        if (c.number < 0) throw ScriptError(line, "wait takes 0 seconds or more");
        break;
      case CommandKind::Key:
      case CommandKind::Hold:
      case CommandKind::Release:
        words(2, 2);
        c.key = key(1);
        break;
      case CommandKind::Click:
      case CommandKind::Press:
      case CommandKind::Unpress:
      case CommandKind::Look: {
        // The number of words depends on the form of the value, so the check is that the value
        // used up the line, not a fixed count.
        std::size_t i = 1;
        value(i);
        if (i != w.size()) throw usage();
        break;
      }
      case CommandKind::Slide: {
        std::size_t i = 1;
        value(i);
        c.number = number(i);
        if (i + 1 != w.size()) throw usage();
        break;
      }
      case CommandKind::LookDir:
        words(3, 3);
        // Yaw and pitch take the first two places; the third is filled with 0.
        c.xyz = {number(1), number(2), 0.0};
        break;
      case CommandKind::Teleport:
      case CommandKind::Tilt:
        words(4, 4);
        c.xyz = {number(1), number(2), number(3)};
        break;
      case CommandKind::Approach: {
        std::size_t i = 1;
        value(i);
        // The distance when none is written. With one, as in `approach @Door 2`, `number(i++)`
        // reads it and steps past it, so the same end-of-line check serves both forms.
        c.number = 1.2;
        if (i < w.size()) c.number = number(i++);
        if (i != w.size()) throw usage();
        if (!(c.number >= 0)) throw ScriptError(line, "the distance is 0 or more");
        break;
      }
      case CommandKind::Send:
        words(2, 3);
        c.text = plain(1);
        if (w.size() == 3) c.extra = quotedText(2);
        break;
      case CommandKind::Set: {
        std::size_t i = 1;
        value(i);
        c.literal = literal(i);
        if (i + 1 != w.size()) throw usage();
        break;
      }
      case CommandKind::Repeat:
        words(2, 2);
        c.count = whole(1, 0);
        break;
      case CommandKind::While:
        comparison(1);
        break;
      case CommandKind::Expect: {
        static const std::map<std::string_view, CommandKind> checks{
            {"log", CommandKind::ExpectLog},
            {"nolog", CommandKind::ExpectNoLog},
            {"tip", CommandKind::ExpectTip},
            {"sound", CommandKind::ExpectSound},
            {"host", CommandKind::ExpectHost}};
        // A bare check word wins over a value of the same name. `log.x` is a different word and is
        // read as a value. A lone `expect` goes to comparison, whose first step reports the usage.
        auto check = w.size() > 1 && !w[1].quoted ? checks.find(w[1].text) : checks.end();
        if (check != checks.end()) {
          words(3, 3);
          c.kind = check->second;
          c.text = quotedText(2);
        } else {
          comparison(1);
        }
        break;
      }
      case CommandKind::Print: {
        std::size_t i = 1;
        value(i);
        if (i != w.size()) throw usage();
        break;
      }
      case CommandKind::Screenshot:
        words(2, 2);
        // Read directly instead of through plain, so the file name may be quoted and hold spaces.
        // The count check above makes the index valid.
        c.text = w[1].text;
        break;
      case CommandKind::Say:
        words(2, 2);
        c.text = quotedText(1);
        break;
      // Kinds such as HostMarket and ExpectLog are set inside the cases above and have no table
      // row, so they don't arrive here.
      default:
        throw usage();
    }
    return c;
  }

  // Set-up before the start, the start once and outside blocks, the game after it.
  void CheckStage(const CommandSyntax& syntax, const std::string& name, int line) {
    switch (syntax.stage) {
      case Stage::SetUp:
        if (start_line_ != 0) {
          throw ScriptError(line, "`" + name +
                                      "` sets the game up: put it before `boot` or `open` (line " +
                                      std::to_string(start_line_) + ")");
        }
        break;
      case Stage::Start:
        if (start_line_ != 0) {
          throw ScriptError(line,
                            "the game is already started on line " + std::to_string(start_line_));
        }
        if (depth_ > 0) throw ScriptError(line, "start the game outside `repeat` and `while`");
        // Later checks depend on this: set-up commands are refused from here on and game commands
        // are accepted.
        start_line_ = line;
        break;
      case Stage::Game:
      case Stage::Flow:
        if (start_line_ == 0) {
          throw ScriptError(
              line,
              "`" + name + "` needs the game: start it first with `boot` or `open home|cell`");
        }
        break;
      case Stage::Anywhere:
        break;
    }
  }

  Script script_;
  std::vector<std::string_view> lines_;
  // Index of the next unread line, counted from 0; line numbers in messages are one higher.
  std::size_t next_ = 0;
  int depth_ = 0;
  // Line of the `boot` or `open` command. Lines count from 1, so 0 means the game has not been
  // started yet.
  int start_line_ = 0;
};

}  // namespace

// --- blocks ---

Script ParseScript(std::string_view text, std::string file) {
  // The parser lives only for this expression, so its views of `text` are not used after the call.
  // Syntax errors leave as ScriptError, and no partial script is returned.
  return Parser(text, std::move(file)).Parse();
}

}  // namespace scenario
