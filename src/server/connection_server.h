#pragma once
// The HTTP server with its connections' sockets known to the handlers, so
// that a handler waiting for a calculation can tell when its client has gone
// away and stop the calculation.
#include <httplib.h>

namespace zelbar::server {

class ConnectionServer : public httplib::Server {
 public:
  // True when the client of `req` has closed its connection (or it broke).
  // Data the client sent after its request (a pipelined one) is left unread.
  static bool clientGone(const httplib::Request& req);

 private:
  bool process_and_close_socket(socket_t sock) override;
};

}  // namespace zelbar::server
