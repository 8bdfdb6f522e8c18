// Host messages into a running game: the game is started once (in-memory save) and played into
// the home screen; each input is up to eight lines "object<TAB>method<TAB>text" sent as the
// Android host would send them, followed by a few frames.
#include <memory>
#include <sstream>

#include "app/game_session.h"
#include "engine/android/host_messages.h"
#include "engine/core/log.h"
#include "framework/scene/level_mgr.h"
#include "fuzz/fuzz_target.h"

namespace {

GameSession& Game() {
  static GameSession* session = [] {
    GameSessionSettings settings;
    settings.contentDir = BURROW_CONTENT_DIR;
    settings.inMemorySave = true;
    settings.seed = 1;
    auto* s = new GameSession(settings);  // lives for the whole run
    s->Boot();
    for (int i = 0; i < 600; ++i)
      s->Step(1.0 / 60.0);
    return s;
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GameSession& game = Game();
  engine::HostMessages& host = game.runtime().Service<engine::HostMessages>();
  std::istringstream lines(fuzz::Text(data, size));
  std::string line;
  for (int n = 0; n < 8 && std::getline(lines, line); ++n) {
    const std::size_t a = line.find('\t');
    const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    host.Send(line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1));
  }
  for (int i = 0; i < 3; ++i)
    game.Step(1.0 / 60.0);
  game.runtime().app().quitRequested = false;  // "hostExitGame" asks to quit; play on
  return 0;
}
