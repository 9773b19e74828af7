// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small HTTP server on 127.0.0.1 in a thread of its own. It records the
// head of every request it receives and, unless told to stay silent, answers
// "200 OK" and closes the connection. A silent server accepts and reads but
// never answers, as a network that swallows requests. The misbehaving modes
// start an answer and never finish its head: one floods header lines as fast
// as the client takes them, the other trickles a byte now and then.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

class LocalHttpServer {
 public:
  enum class Mode { Answer, Silent, EndlessHead, Trickle };

  explicit LocalHttpServer(Mode mode = Mode::Answer) : LocalHttpServer(mode, kOk) {}
  // Answers every request with `answer`, as it stands, and closes.
  explicit LocalHttpServer(std::string answer) : LocalHttpServer(Mode::Answer, std::move(answer)) {}
  LocalHttpServer(Mode mode, std::string answer) : mode_(mode), answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    for (auto& feeder : feeders_) feeder.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  [[nodiscard]] uint16_t Port() const { return port_; }
  [[nodiscard]] std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
  [[nodiscard]] std::string Url(const std::string& path = "/") const {
    return "http://" + HostAndPort() + path;
  }

  // Heads of the requests received so far ("GET / HTTP/1.1\r\nHost: ...").
  [[nodiscard]] std::vector<std::string> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  [[nodiscard]] std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    // A head without a line break is kept whole, because find then returns npos.
    for (const auto& head : Requests()) lines.push_back(head.substr(0, head.find("\r\n")));
    return lines;
  }
  [[nodiscard]] int Connections() const { return connections_.load(); }

  // Waits (bounded) until `count` requests have arrived.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
  }

  // A port on 127.0.0.1 that nobody listens on.
  static uint16_t ClosedPort() {
    // Binding reserves a free port number, but listen is not called and the socket is closed
    // again, so a connection to that port is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }

 private:
  static constexpr char kOk[] =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
      "Connection: close\r\n\r\nok";

  void Serve() {
    while (!stop_) {
      pollfd pfd{listener_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      std::string head = ReadHead(fd);
      if (!head.empty()) {
        std::lock_guard lock(mutex_);
        requests_.push_back(head);
        arrived_.notify_all();
      }
      if (mode_ == Mode::Silent) {
        held_.push_back(fd);
        continue;
      }
      if (mode_ == Mode::EndlessHead || mode_ == Mode::Trickle) {
        held_.push_back(fd);
        feeders_.emplace_back([this, fd] { FeedEndlessHead(fd); });
        continue;
      }
      (void)!::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      ::shutdown(fd, SHUT_WR);
      ::close(fd);
    }
  }

  // Sends a status line and header lines that never end, until stopped or the
  // client goes away.
  void FeedEndlessHead(int fd) {
    const bool flood = mode_ == Mode::EndlessHead;
    std::string chunk = "HTTP/1.1 200 OK\r\n";
    const std::string line = "X-Filler: " + std::string(100, 'a') + "\r\n";
    while (!stop_) {
      if (chunk.empty()) {
        if (flood) {
          for (int i = 0; i < 64; ++i) chunk += line;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          chunk = "a";
        }
      }
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      if ((pfd.revents & (POLLERR | POLLHUP)) != 0) return;
      ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        return;
      }
      chunk.erase(0, static_cast<size_t>(n));
    }
  }

  std::string ReadHead(int fd) {
    std::string data;
    char buffer[1024];
    // A head can arrive in several pieces, so reading goes on until the blank line, the peer's
    // close, an error or a stop.
    while (!stop_ && data.find("\r\n\r\n") == std::string::npos) {
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
    }
    // Drops the blank line and whatever followed it. If no blank line came, npos makes substr
    // return everything read so far.
    return data.substr(0, data.find("\r\n\r\n"));
  }

  Mode mode_;
  std::string answer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::vector<int> held_;
  std::vector<std::thread> feeders_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace testing_support
