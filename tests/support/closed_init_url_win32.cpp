#include "tests/support/closed_init_url.h"

#include <winsock2.h>

namespace k3::test {
namespace {

int closedPort() {
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
    // Bind a free port and let it go: nothing listens there afterwards.
    const SOCKET probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(probe);
    return ntohs(address.sin_port);
}

}  // namespace

std::string closedInitUrl() { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/"; }

}  // namespace k3::test
