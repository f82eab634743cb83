/*
 * Reserves a loopback port once per process and hands out the same number on each later call.
 */
#include "RefusedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

uint16_t RefusedPort() {
  static const uint16_t port = [] {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket for a refused port");
    sockaddr_in address{};
    // The port stays zero from the initialiser, so bind picks a free one and getsockname reads
    // back which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd);
      // A throw leaves the static unset, so the next call tries again.
      throw std::runtime_error("no port for a refused port");
    }
    // Kept open on purpose: bound and never listening.
    return ntohs(address.sin_port);
  }();
  return port;
}

}  // namespace test_support
