/*
 * Serves canned replies over real loopback sockets. An acceptor thread takes connections and
 * starts a thread for each, which reads one request head, copies the reply for its path and sends
 * it. All of them block in WaitFor, which also watches the wake-up pipe, so one byte written by
 * the destructor ends every wait. The mutex guards the routes and the list of connection threads,
 * and it must not be held while a thread is joined.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testing_support {
namespace {

// The caller owns the descriptor it gets back; on a failed bind it is closed here before the
// throw.
int BoundSocket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, which getsockname then reads back.
  addr.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

LoopbackServer::LoopbackServer() {
  listen_fd_ = BoundSocket(port_);
  if (listen(listen_fd_, 16) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    close(listen_fd_);
    throw std::runtime_error("listen failed");
  }
  // Started last, because the loop uses the listening socket and the pipe at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  const char byte = 1;
  // The byte is never read back, so the pipe stays readable for threads that come to wait later.
  [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);  // readable for every waiter
  // With the acceptor gone no new connection can be added, so the list taken below is complete.
  acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    // The threads are moved out so the lock is free while they are joined; Serve needs it to look
    // up its route.
    connections.swap(connections_);
  }
  for (std::thread& t : connections)
    t.join();
  close(listen_fd_);
  close(wake_[0]);
  close(wake_[1]);
}

void LoopbackServer::Route(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  // Setting a path again replaces its reply; a request already being answered keeps its own copy.
  routes_[path] = std::move(reply);
}

std::string LoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool LoopbackServer::WaitFor(int fd, short events) const {
  pollfd fds[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
  while (true) {
    const int r = poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    // A stop wins even when the socket is ready too. Errors on the socket count as ready, and the
    // recv or send that follows reports them.
    if (r < 0 || (fds[1].revents & POLLIN) != 0) return false;
    return true;
  }
}

void LoopbackServer::AcceptLoop() {
  while (WaitFor(listen_fd_, POLLIN)) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] {
      Serve(fd);
      close(fd);
    });
  }
}

void LoopbackServer::Serve(int fd) {
  // Read the request head (bounded).
  std::string head;
  char buf[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    if (!WaitFor(fd, POLLIN)) return;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n == 0) return;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return;
    }
    head.append(buf, static_cast<std::size_t>(n));
  }
  // Counted before the lookup, so 404s and stalled replies count too.
  ++requests_;
  const std::size_t sp1 = head.find(' ');
  const std::size_t sp2 = head.find(' ', sp1 + 1);
  // "GET /a HTTP/1.1" has spaces at 3 and 6, so two characters from 4 give "/a".
  const std::string path = sp1 == std::string::npos ? "/" : head.substr(sp1 + 1, sp2 - sp1 - 1);
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(path);
    if (it != routes_.end()) {
      reply = it->second;
    } else {
      reply.status = 404;
      reply.body = "no such page";
      reply.contentType = "text/plain";
    }
  }
  if (reply.stall) {
    // Hold the connection without a word until the client gives up or the server stops.
    while (WaitFor(fd, POLLIN)) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                    "\r\nContent-Type: " + reply.contentType + "\r\nConnection: close\r\n";
  if (reply.withLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  if (!reply.location.empty()) out += "Location: " + reply.location + "\r\n";
  if (!reply.encoding.empty()) out += "Content-Encoding: " + reply.encoding + "\r\n";
  out += "\r\n" + reply.body;
  std::size_t sent = 0;
  while (sent < out.size()) {
    if (!WaitFor(fd, POLLOUT)) return;
    const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return;  // the client left (a capped download, say)
    }
    sent += static_cast<std::size_t>(n);
  }
  // Tells the client that the reply is complete, which is how a body without a length ends.
  shutdown(fd, SHUT_WR);
}

RefusedPort::RefusedPort() {
  fd_ = BoundSocket(port_);
}

RefusedPort::~RefusedPort() {
  close(fd_);
}

}  // namespace testing_support
