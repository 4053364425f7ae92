/*
 * Opens a TCP and a UDP socket on loopback and counts on a background thread what reaches them.
 * The constructor makes the sockets and a wake pipe before it starts the thread, which then polls
 * all three. The destructor writes to the pipe, joins the thread and only then closes the
 * descriptors, so the thread never polls a closed one. The counter is atomic because tests read it
 * while the thread runs.
 */
#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ksr::test {

namespace {

int Bind(int type, int* port) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // The zeroed address asks for port 0, so the kernel picks a free port and getsockname reads it
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        (type == SOCK_STREAM && ::listen(fd, 16) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LoopbackListener::LoopbackListener() {
    tcp_ = Bind(SOCK_STREAM, &tcp_port_);
    udp_ = Bind(SOCK_DGRAM, &udp_port_);
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] {
        for (;;) {
            pollfd fds[3] = {{tcp_, POLLIN, 0}, {udp_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 3, -1) < 0) continue;
            // Checked before the sockets, so contacts that arrive in the same round as the wake-up
            // go uncounted.
            if (fds[2].revents) return;
            if (fds[0].revents & POLLIN) {
                const int peer = ::accept4(tcp_, nullptr, nullptr, SOCK_CLOEXEC);
                if (peer >= 0) {
                    ++contacts_;
                    ::close(peer);
                }
            }
            if (fds[1].revents & POLLIN) {
                char buffer[2048];
                // An empty datagram gives 0 and still counts.
                if (::recv(udp_, buffer, sizeof buffer, 0) >= 0) ++contacts_;
            }
        }
    });
}

LoopbackListener::~LoopbackListener() {
    if (::write(wake_[1], "x", 1) != 1) {}
    thread_.join();
    for (int fd : {tcp_, udp_, wake_[0], wake_[1]}) ::close(fd);
}

std::string LoopbackListener::url(const std::string& scheme, const std::string& path) const {
    const int port = (scheme == "udp" || scheme == "rtp") ? udp_port_ : tcp_port_;
    return scheme + "://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace ksr::test
