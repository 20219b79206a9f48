#include "server/connection_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace zelbar::server {

namespace {

// The header through which a handler learns its connection's socket. What a
// client sends under this name is removed before the server sets it.
constexpr const char* kSocketHeader = "X-Zelbar-Connection-Socket";
constexpr size_t kReadBuffer = 4096;
constexpr int kIdleSliceMs = 100;  // a kept-alive connection looks at the server's stop this often

int waitFor(int sock, short events, int timeoutMs) {
  pollfd p{sock, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) return -1;
    return r;
  }
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const int r = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                     : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  if (r != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

// A connection's socket as the library's request parser reads it: reads
// buffered (the parser reads its lines a byte at a time), each read and
// write bounded by the server's time-outs.
class SocketStream final : public httplib::Stream {
 public:
  SocketStream(int sock, int readTimeoutMs, int writeTimeoutMs)
      : sock_(sock), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

  bool is_readable() const override { return have_ < got_ || waitFor(sock_, POLLIN, readTimeoutMs_) > 0; }
  bool is_writable() const override { return waitFor(sock_, POLLOUT, writeTimeoutMs_) > 0; }

  ssize_t read(char* ptr, size_t size) override {
    if (have_ == got_) {
      if (size >= kReadBuffer) return receive(ptr, size);
      const ssize_t n = receive(buffer_, kReadBuffer);
      if (n <= 0) return n;
      have_ = 0;
      got_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, got_ - have_);
    std::copy(buffer_ + have_, buffer_ + have_ + n, ptr);
    have_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    for (;;) {
      const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, false, ip, port); }
  socket_t socket() const override { return sock_; }

  bool buffered() const { return have_ < got_; }

 private:
  ssize_t receive(char* ptr, size_t size) {
    if (waitFor(sock_, POLLIN, readTimeoutMs_) <= 0) return -1;
    for (;;) {
      const ssize_t n = ::recv(sock_, ptr, size, 0);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

  int sock_;
  int readTimeoutMs_, writeTimeoutMs_;
  char buffer_[kReadBuffer];
  size_t have_ = 0, got_ = 0;  // the unread part of buffer_ is [have_, got_)
};

int milliseconds(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }

}  // namespace

bool ConnectionServer::clientGone(const httplib::Request& req) {
  const std::string text = req.get_header_value(kSocketHeader);
  if (text.empty()) return false;
  const int sock = std::stoi(text);
  pollfd p{sock, POLLIN | POLLRDHUP, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) return true;
  // Readable: either more requests (not gone) or the end of the stream.
  char byte;
  const ssize_t n = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
  // An answer goes out at once: its head and body are written apart, and a
  // delayed acknowledgement would hold the second for tens of milliseconds.
  const int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  SocketStream stream(sock, milliseconds(read_timeout_sec_, read_timeout_usec_),
                      milliseconds(write_timeout_sec_, write_timeout_usec_));
  const auto setup = [sock](httplib::Request& req) {
    req.headers.erase(kSocketHeader);
    req.headers.emplace(kSocketHeader, std::to_string(sock));
  };
  bool ok = false;
  // Requests on one connection while it is kept alive: each waits for its
  // first byte at most the keep-alive time, looking at the server's stop.
  for (size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET; --count) {
    if (!stream.buffered()) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
      int ready = 0;
      while (ready == 0 && svr_sock_ != INVALID_SOCKET && std::chrono::steady_clock::now() < until)
        ready = waitFor(sock, POLLIN, kIdleSliceMs);
      if (ready <= 0) break;
    }
    bool closed = false;
    ok = process_request(stream, count == 1, closed, setup);
    if (!ok || closed) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace zelbar::server
