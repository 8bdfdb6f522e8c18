// Fixture for the net tests: an engine runtime, a loopback HTTP server, and Pump, which steps
// frames until a condition holds. Between frames it waits on the transfers' sockets (never a
// sleep), so a test neither spins nor depends on how fast the machine is.
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/net/web_request.h"
#include "support/loopback_server.h"

namespace engine::testing {

using testing_support::LoopbackServer;
using testing_support::RefusedPort;

class NetTest : public EngineTest {
 protected:
  WebRequestSystem& net() { return rt->Service<WebRequestSystem>(); }

  // Steps frames until `done` holds; false after `maxFrames` frames (each waits at most 50 ms
  // for the network, so the bound is also about 30 s of real time).
  bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      Frame();
      if (done()) return true;
      net().WaitForActivity(50);
    }
    return false;
  }

  static std::vector<std::uint8_t> ReadFixture(const std::string& relative) {
    std::ifstream in(Fixture(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string AsString(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

  LoopbackServer server;
};

}  // namespace engine::testing
