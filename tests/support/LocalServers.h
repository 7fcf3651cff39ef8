#pragma once
// Servers on loopback for the tests of web requests, each on a port of its own chosen by the OS:
//   GameServer    answers by path, with a status and a body or a redirect, and can hold its
//                 replies back;
//   StallServer   accepts connections and never answers, or answers one byte a second;
// and ClosedPort(), a port nothing listens on.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A port on 127.0.0.1 that nothing listens on: bound once by the OS, then released.
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Loopback only, whatever proxy the environment names.
inline void BypassProxies() {
    ::setenv("no_proxy", "127.0.0.1", 1);
}

class GameServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string location;  // a redirect's target, when not empty
    };

    GameServer() {
        BypassProxies();
        // Closing each connection after its reply lets the server stop without a keep-alive wait.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            {
                std::lock_guard lock(mutex_);
                targets_.push_back(req.target);
                codes_.push_back(req.has_param("code") ? req.get_param_value("code") : "");
                if (auto r = replies_.find(req.path); r != replies_.end()) reply = r->second;
            }
            // Held replies wait for Release, or a few seconds, so a stop never waits long.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (held_ && !stopping_ && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            res.status = reply.status;
            if (!reply.location.empty()) res.set_header("Location", reply.location);
            res.set_content(reply.body, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~GameServer() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    bool running() const { return port_ > 0 && server_.is_running(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void Answer(const std::string& path, int status, const std::string& body) {
        std::lock_guard lock(mutex_);
        replies_[path] = {status, body};
    }
    // Answers `path` with a redirect to `location` (a path here, or an address elsewhere).
    void Redirect(const std::string& path, const std::string& location, int status = 302) {
        std::lock_guard lock(mutex_);
        replies_[path] = {status, "", location};
    }
    void Hold() { held_ = true; }
    void Release() { held_ = false; }

    // The request targets (path and query as sent) and the decoded "code" values, in arrival
    // order.
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    std::vector<std::string> codes() const {
        std::lock_guard lock(mutex_);
        return codes_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> targets_, codes_;
    std::atomic<bool> held_{false}, stopping_{false};
};

// Accepts every connection and reads the request; then either never answers, or (trickling)
// sends a 200 reply with `body` one byte a second. Counts the connections and those the
// client closed.
class StallServer {
public:
    explicit StallServer(bool trickle = false, std::string body = "gold:250")
        : trickle_(trickle), body_(std::move(body)) {
        BypassProxies();
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(listener_, 64) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~StallServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        for (Connection& c : connections_)
            if (c.fd >= 0) ::close(c.fd);
        ::close(listener_);
    }

    bool running() const { return port_ > 0; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_; }
    int closedByClient() const { return closed_; }

private:
    struct Connection {
        int fd = -1;
        std::string request;
        bool answering = false;
        size_t sent = 0;
        std::chrono::steady_clock::time_point nextByte;
    };

    void Run() {
        while (!stopping_) {
            std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
            for (Connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 10);
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0) {
                    connections_.push_back({fd});
                    ++accepted_;
                }
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                Connection& c = connections_[i - 1];
                if (c.fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[1024];
                const ssize_t n = ::read(c.fd, buffer, sizeof(buffer));
                if (n <= 0) {
                    ::close(c.fd);
                    c.fd = -1;
                    ++closed_;
                    continue;
                }
                c.request.append(buffer, static_cast<size_t>(n));
            }
            if (trickle_) Trickle();
        }
    }

    void Trickle() {
        const auto now = std::chrono::steady_clock::now();
        for (Connection& c : connections_) {
            if (c.fd < 0) continue;
            if (!c.answering && c.request.find("\r\n\r\n") != std::string::npos) {
                const std::string head =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                    "\r\n\r\n";
                Send(c, head);
                c.answering = true;
                c.nextByte = now + std::chrono::seconds(1);
            } else if (c.answering && c.sent < body_.size() && now >= c.nextByte) {
                Send(c, body_.substr(c.sent++, 1));
                c.nextByte = now + std::chrono::seconds(1);
            }
        }
    }

    static void Send(Connection& c, const std::string& bytes) {
        [[maybe_unused]] const ssize_t n = ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    bool trickle_;
    std::string body_;
    int listener_ = -1;
    int port_ = -1;
    std::thread thread_;
    std::vector<Connection> connections_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0}, closed_{0};
};

}  // namespace testing_support
