#pragma once
// A TCP and a UDP port on 127.0.0.1 that count every connection and datagram they get, so that a
// test can prove that nothing tried to reach them.
#include <atomic>
#include <string>
#include <thread>

namespace ksr::test {

class LoopbackListener {
public:
    LoopbackListener();  // throws std::runtime_error when the sockets cannot be made
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int tcpPort() const { return tcp_port_; }
    int udpPort() const { return udp_port_; }
    // "http://127.0.0.1:<tcp port>" and the like.
    std::string url(const std::string& scheme, const std::string& path = "/x") const;
    // Connections accepted and datagrams received so far.
    int contacts() const { return contacts_; }

private:
    int tcp_ = -1, udp_ = -1, wake_[2] = {-1, -1};
    int tcp_port_ = 0, udp_port_ = 0;
    std::atomic<int> contacts_{0};
    std::thread thread_;
};

}  // namespace ksr::test
