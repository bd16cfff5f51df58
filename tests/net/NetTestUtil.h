#pragma once
// What the network tests share: a small HTTP server on 127.0.0.1 that records every request
// and answers as told, the reference game server started as a child process with a temporary
// database, and a fresh game world with the HTTP queue running against a given base URL.
#include <json/json.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/HostBridge.h"
#include "kite/Ref.h"

namespace nettest {

using Clock = std::chrono::steady_clock;

/// An HTTP/1.1 server on 127.0.0.1 with one connection per request (as the game makes them).
class LoopbackServer {
public:
    struct Hit {
        std::string target;  ///< the request target, e.g. "/v1/user/login?mac=abc"
        Clock::time_point at;
        std::string method;
        std::string body;     ///< as many bytes as its Content-Length said
        std::string headers;  ///< the request line and headers
    };
    struct Reply {
        int status = 200;
        std::string body = "{\"ret\":0}";
        bool stall = false;  ///< read the request, never answer
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// The reply to every request from now on.
    void setReply(Reply reply);
    /// Picks the reply from the request target.
    void setResponder(std::function<Reply(const std::string& target)> responder);
    std::vector<Hit> hits() const;
    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT/v1/user/".
    std::string baseUrl() const;

private:
    void serve();
    void handle(int fd);

    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<Hit> m_hits;
    std::vector<int> m_stalled;
    std::function<Reply(const std::string&)> m_responder;
    std::thread m_thread;
};

/// POSTs an empty body to `url`; the reply body ("" on failure).
std::string postForBody(const std::string& url);

/// The built skyserver on 127.0.0.1 with a database in a temporary folder.
class SkyServer {
public:
    /// `extraArgs` go to the server's command line after the database and address.
    explicit SkyServer(const std::vector<std::string>& extraArgs = {});
    ~SkyServer();
    SkyServer(const SkyServer&) = delete;
    SkyServer& operator=(const SkyServer&) = delete;

    bool started() const { return m_port != 0; }
    std::string baseUrl() const;
    std::string origin() const;
    const std::filesystem::path& database() const { return m_db; }
    /// Runs "skyserver admin --db FILE args..."; its exit code.
    int admin(const std::vector<std::string>& args, std::string* output = nullptr) const;
    /// POSTs to the admin path; the reply body ("" on failure).
    std::string adminPost(const std::string& pathAndQuery) const;

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_db;
    pid_t m_pid = -1;
    int m_port = 0;
};

/// A fresh world: director, registry, notification centre, settings, and the HTTP queue
/// running against `baseUrl`.
void startWorld(const std::string& baseUrl);
/// Stops the queue and drops the singletons again.
void stopWorld();
/// startWorld for screens: the resource folder given, a renderer that draws nothing and silent
/// sound as well.
void startScreenWorld(const std::string& baseUrl, const std::string& resourceRoot);
/// stopWorld for screens: also the renderer.
void stopScreenWorld();

/// A host whose network is up and which ignores every other call.
class NetworkUp : public HostBridge {
public:
    int getNetState() override { return 1; }
    void sendIp(const std::string&) override {}
    void MessageRechange(int, int, int) override {}
    void buyGoods(const std::string&, const std::string&, const std::string&) override {}
    void useGoods(const std::string&, const std::string&, const std::string&) override {}
    void showFeedBackDialog() override {}
    void OpenUri() override {}
};
/// Steps the director (real time passes as well) until `done` or `seconds` have gone by.
bool pumpUntil(const std::function<bool()>& done, double seconds);

/// Takes every reply of the HTTP queue it is the target of.
class ReplySink : public kite::Ref {
public:
    struct Got {
        bool ok;
        Json::Value reply;
        std::string endpoint;
        Clock::time_point at;
    };
    void onReply(bool ok, Json::Value& reply, void* userData);
    std::vector<Got> got;
};

/// Counts the posts of one notification and keeps a copy of each posted record.
template <class Record>
class Catcher : public kite::Ref {
public:
    explicit Catcher(const char* name);
    ~Catcher() override;
    void on(kite::Ref* object) {
        records.push_back(object ? *static_cast<Record*>(object) : Record());
    }
    std::vector<Record> records;

private:
    std::string m_name;
};

/// A record type for notifications posted without an object.
struct NoRecord : kite::Ref {};

}  // namespace nettest

#include "NetTestUtil.inl"
