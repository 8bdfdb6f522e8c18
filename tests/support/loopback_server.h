// A tiny HTTP/1.1 server on 127.0.0.1 for the net tests: canned replies by path, one thread per
// connection, stopped and joined by its destructor. It never sleeps: every wait is a poll on
// its sockets and a wake-up pipe that the destructor writes to.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LoopbackServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    bool withLength = true;  // false: no Content-Length, the body ends when the server closes
    bool stall = false;      // never answers; holds the connection until the client leaves
    std::string location;    // a Location header (redirects)
    std::string encoding;    // a Content-Encoding header (the body is sent as it stands)

    static Reply Ok(std::string body) {
      Reply r;
      r.body = std::move(body);
      return r;
    }
    static Reply Status(int status, std::string body = {}) {
      Reply r = Ok(std::move(body));
      r.status = status;
      return r;
    }
    static Reply Unsized(std::string body) {
      Reply r = Ok(std::move(body));
      r.withLength = false;
      return r;
    }
    static Reply Stall() {
      Reply r;
      r.stall = true;
      return r;
    }
    static Reply Redirect(std::string location) {
      Reply r = Status(302);
      r.location = std::move(location);
      return r;
    }
  };

  LoopbackServer();  // listens on a free port
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Paths without a route get a 404.
  void Route(const std::string& path, Reply reply);
  std::string Url(std::string_view path) const;
  int port() const { return port_; }
  int requests() const { return requests_.load(); }

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool WaitFor(int fd, short events) const;  // false once stopping

  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 that is taken (bound) but not listening: connecting to it is refused.
class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
