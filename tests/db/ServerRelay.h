#pragma once
// A loopback relay to the test server that a test can hold up, as a slow or hung box on the network
// path does: stalled, it takes what either side sends and passes nothing on until the stall ends,
// when it passes on what it held, in order. It counts the links it took and the bytes it passed
// on to the workstations, and can end a stall the moment a new link arrives (as a slow link that
// delivers an answer while the workstation asks about its session), having passed on what it
// held before it lets the new link through.
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qor::db::test {

class ServerRelay {
public:
    ServerRelay()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 16) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback port for the relay";
        port_ = ntohs(address.sin_port);
        accepting_ = std::thread([this] { Accept(); });
    }
    ~ServerRelay()
    {
        shutdown(listener_, SHUT_RDWR);
        accepting_.join();
        Cut();
        for (std::thread& forwarding : forwarding_)
            forwarding.join();
        close(listener_);
    }
    ServerRelay(const ServerRelay&) = delete;
    ServerRelay& operator=(const ServerRelay&) = delete;

    int Port() const { return port_; }

    // The links open now hold what comes (both ways, or only the server's answers).
    void Stall(bool answersOnly = false)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [workstation, server] : pairs_) {
            held_[server];
            if (!answersOnly)
                held_[workstation];
        }
    }
    void EndStall()
    {
        const std::lock_guard sending(sending_);
        std::map<int, std::string> held;
        {
            const std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (const auto& [from, bytes] : held)
            PassOn(from, bytes.data(), bytes.size());
    }
    void EndStallOnNewLink() { endStallOnNewLink_ = true; }
    // Ends both sides of the links open now.
    void Cut()
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [workstation, server] : pairs_) {
            shutdown(workstation, SHUT_RDWR);
            shutdown(server, SHUT_RDWR);
        }
    }
    // The bytes the workstations sent into the stall so far.
    size_t HeldFromWorkstations()
    {
        const std::lock_guard lock(mutex_);
        size_t held = 0;
        for (const auto& [workstation, server] : pairs_) {
            if (const auto found = held_.find(workstation); found != held_.end())
                held += found->second.size();
        }
        return held;
    }
    int Accepted()
    {
        const std::lock_guard lock(mutex_);
        return accepted_;
    }
    uint64_t PassedToWorkstations()
    {
        const std::lock_guard lock(mutex_);
        return toWorkstations_;
    }

private:
    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }
    void Accept()
    {
        for (;;) {
            const int workstation = accept(listener_, nullptr, nullptr);
            if (workstation < 0)
                return;
            if (endStallOnNewLink_)
                EndStall();
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = Loopback(qor::test::Server().port);
            if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                close(workstation);
                close(server);
                continue;
            }
            const std::lock_guard lock(mutex_);
            ++accepted_;
            pairs_.emplace_back(workstation, server);
            peer_[workstation] = server;
            peer_[server] = workstation;
            forwarding_.emplace_back([this, workstation, server] {
                Forward(workstation, server);
                const std::lock_guard closing(mutex_);
                std::erase(pairs_, std::make_pair(workstation, server));
                held_.erase(workstation);
                held_.erase(server);
                close(workstation);
                close(server);
            });
        }
    }
    void Forward(int workstation, int server)
    {
        pollfd links[2] = {{workstation, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[65536];
        while (poll(links, 2, -1) > 0) {
            for (pollfd& link : links) {
                if (link.revents == 0)
                    continue;
                const ssize_t length = recv(link.fd, buffer, sizeof buffer, 0);
                if (length <= 0 && Stalled(link.fd) && links[0].fd >= 0 && links[1].fd >= 0) {
                    link.fd = -1;  // its end, too, waits for the stall to end; the other side stays open
                    continue;
                }
                if (length <= 0)
                    return;
                const std::lock_guard sending(sending_);
                {
                    const std::lock_guard lock(mutex_);
                    if (auto held = held_.find(link.fd); held != held_.end()) {
                        held->second.append(buffer, static_cast<size_t>(length));
                        continue;
                    }
                }
                if (!PassOn(link.fd, buffer, static_cast<size_t>(length)))
                    return;
            }
        }
    }
    bool Stalled(int side)
    {
        const std::lock_guard lock(mutex_);
        return held_.contains(side);
    }
    // Called with sending_ held, so that what was held goes before what comes after it.
    bool PassOn(int from, const char* bytes, size_t length)
    {
        int to = -1;
        bool toWorkstation = false;
        {
            const std::lock_guard lock(mutex_);
            to = peer_.at(from);
            toWorkstation = std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& pair) { return pair.first == to; });
        }
        while (length > 0) {
            const ssize_t sent = send(to, bytes, length, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            length -= static_cast<size_t>(sent);
            if (toWorkstation) {
                const std::lock_guard lock(mutex_);
                toWorkstations_ += static_cast<uint64_t>(sent);
            }
        }
        return true;
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread accepting_;
    std::vector<std::thread> forwarding_;
    std::mutex sending_;  // held while bytes are passed on, so that each side gets them in order
    std::mutex mutex_;
    std::vector<std::pair<int, int>> pairs_;  // each link's workstation and server side
    std::map<int, int> peer_;
    std::map<int, std::string> held_;  // per side that is stalled, what it sent meanwhile
    int accepted_ = 0;
    uint64_t toWorkstations_ = 0;
    std::atomic<bool> endStallOnNewLink_ = false;
};

}  // namespace qor::db::test
