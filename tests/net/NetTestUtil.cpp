/*
 * Gives network tests both ends of a connection: an HTTP server on a thread of its own, the real
 * server binary as a child process, and a game world whose HTTP queue is pointed at one of them.
 * The loopback thread reads, records and answers one request at a time, and tests fetch copies of
 * the records under the mutex it writes them with. A test starts a server, starts a world with its
 * base URL, sends requests, steps the director with pumpUntil until the result shows, then stops
 * the world.
 */
#include "NetTestUtil.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "WorldReset.h"
#include "host/ServerAddress.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"

#ifndef SKYSERVER_BINARY
#error "SKYSERVER_BINARY must name the built server"
#endif

namespace nettest {

namespace {

// The tests talk to 127.0.0.1 only: a proxy from the environment must not take the traffic.
const bool g_proxiesCleared = [] {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        unsetenv(name);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    return true;
}();

/// Appends what the socket has to `into`, waiting up to 5 s; false when nothing more comes.
bool receiveMore(int fd, std::string& into) {
    pollfd p{fd, POLLIN, 0};
    // Zero means the 5 s ran out and a negative value is an error; either ends the read, as does a
    // recv of 0, when the peer has closed.
    if (poll(&p, 1, 5000) <= 0)
        return false;
    char buf[8192];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0)
        return false;
    into.append(buf, static_cast<size_t>(n));
    return true;
}

std::string readRequestHead(int fd) {
    std::string head;
    // A read may run past the blank line, so the result can hold the start of the body, which
    // readBody picks up.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!receiveMore(fd, head))
            break;
    }
    return head;
}

void sendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // Without MSG_NOSIGNAL, a client that has already hung up would raise SIGPIPE and end the
        // whole test process. send may also take just part of the data, hence the loop.
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    // curl aborts the transfer if the callback returns any other number than the bytes it was
    // given.
    return size * count;
}

std::filesystem::path makeTempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int i = 0;; ++i) {
        std::filesystem::path p =
            base / ("sky-net-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        // create_directory returns false for a folder that exists, so the next number is tried;
        // the process id keeps test programs running side by side apart.
        if (std::filesystem::create_directory(p))
            return p;
    }
}

}  // namespace

LoopbackServer::LoopbackServer() {
    (void)g_proxiesCleared;
    m_responder = [](const std::string&) { return Reply(); };
    m_listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below. If bind or
    // listen fails, m_port stays 0 and no thread starts.
    addr.sin_port = 0;
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_listenFd, 16) != 0)
        return;
    socklen_t len = sizeof addr;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, since serve() uses the socket and the responder at once.
    m_thread = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    // The thread sees the flag after its current request or within one 50 ms poll. It must be
    // joined before the sockets are closed, because it uses m_listenFd and fills m_stalled without
    // a lock.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : m_stalled)
        close(fd);
    if (m_listenFd >= 0)
        close(m_listenFd);
}

void LoopbackServer::setReply(Reply reply) {
    setResponder([reply](const std::string&) { return reply; });
}

void LoopbackServer::setResponder(std::function<Reply(const std::string&)> responder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responder = std::move(responder);
}

std::vector<LoopbackServer::Hit> LoopbackServer::hits() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hits;
}

std::string LoopbackServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/v1/user/";
}

void LoopbackServer::serve() {
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int fd = accept(m_listenFd, nullptr, nullptr);
        if (fd >= 0)
            handle(fd);
    }
}

/// The body of a request whose head (and maybe the start of its body) is `head`: as many
/// bytes as its Content-Length says, read on from the socket.
std::string readBody(int fd, const std::string& head) {
    const size_t end = head.find("\r\n\r\n");
    const size_t at = head.find("Content-Length: ");
    // A match beyond the blank line is body text, not a header, and counts as no length.
    if (end == std::string::npos || at == std::string::npos || at > end)
        return {};
    // 16 is the length of "Content-Length: ", and stoul stops at the line end. With a length of 10
    // and 4 body bytes already in head, the loop below reads on for the other 6.
    const size_t length = std::stoul(head.substr(at + 16));
    std::string body = head.substr(end + 4);
    while (body.size() < length) {
        if (!receiveMore(fd, body))
            break;
    }
    return body;
}

void LoopbackServer::handle(int fd) {
    const std::string head = readRequestHead(fd);
    // The target lies between the first two spaces: in "POST /a HTTP/1.1" they are at 4 and 7,
    // which gives 2 characters from 5.
    const size_t sp1 = head.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
    const std::string target =
        sp2 == std::string::npos ? std::string() : head.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string method = sp1 == std::string::npos ? std::string() : head.substr(0, sp1);
    const std::string body = readBody(fd, head);
    Reply reply;
    {
        // The request is recorded before it is answered, so a client holding its reply can count
        // on the hit being there. The responder runs under this lock, which is not recursive:
        // calling hits() or setReply() from inside it would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hits.push_back(
            {target, Clock::now(), method, body, head.substr(0, head.find("\r\n\r\n"))});
        reply = m_responder(target);
    }
    if (reply.stall) {
        // The socket stays open until the destructor, so the client sees silence and not a closed
        // connection.
        m_stalled.push_back(fd);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
    out += "Content-Type: application/json\r\nConnection: close\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
    out += reply.body;
    sendAll(fd, out);
    close(fd);
}

SkyServer::SkyServer(const std::vector<std::string>& extraArgs) {
    (void)g_proxiesCleared;
    m_dir = makeTempDir();
    m_db = m_dir / "sky.db";
    int out[2];
    if (pipe(out) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> args{
            SKYSERVER_BINARY, "--db", m_db.string(), "--listen", "127.0.0.1:0", "--admin-loopback",
            "--seed",         "7"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // execv needs a null at the end. The pointers lead into the strings of args, which must
        // not change from here on.
        argv.push_back(nullptr);
        execv(SKYSERVER_BINARY, argv.data());
        // Reached just when execv fails; _exit skips the exit handlers and stdio buffers inherited
        // from the test process.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early gives end of file at once
    // instead of a 10 s wait.
    close(out[1]);
    std::string line;
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    while (line.size() < 200 && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const std::string prefix = "skyserver listening on 127.0.0.1:";
    // A line ending in ":40123" gives port 40123; any other line leaves 0, and started() is false.
    if (line.rfind(prefix, 0) == 0)
        m_port = std::atoi(line.c_str() + prefix.size());
}

SkyServer::~SkyServer() {
    // After a failed fork m_pid is -1, which kill would take as every process it may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        // Waits for the server to exit before its database folder is removed.
        waitpid(m_pid, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::string SkyServer::origin() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string SkyServer::baseUrl() const {
    return origin() + "/v1/user/";
}

int SkyServer::admin(const std::vector<std::string>& args, std::string* output) const {
    std::string cmd = std::string(SKYSERVER_BINARY) + " admin --db '" + m_db.string() + "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    cmd += " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return -1;
    char buf[512];
    std::string text;
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        text.append(buf, n);
    const int rc = pclose(pipe);
    if (output)
        *output = text;
    // pclose returns a wait status, not an exit code; a command ended by a signal gives -1.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string postForBody(const std::string& url) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return "";
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // An HTTP error status still counts as CURLE_OK here, so the body of a 404 is returned too.
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? body : "";
}

std::string SkyServer::adminPost(const std::string& pathAndQuery) const {
    return postForBody(origin() + pathAndQuery);
}

void startWorld(const std::string& baseUrl) {
    stopWorld();
    kite::setLogLevel(kite::LogLevel::Warning);
    const std::filesystem::path dir = makeTempDir();
    kite::FileUtils::getInstance()->setWritablePath(dir.string());
    kite::UserDefault::setFilePath((dir / "settings.txt").string());
    ServerAddress::set(baseUrl);
    net::HttpProxy::instance()->run();
}

void stopWorld() {
    net::HttpProxy::destroyInstance();
    testcommon::resetWorld();
}

namespace {
std::unique_ptr<kite::Renderer>& screenRenderer() {
    static std::unique_ptr<kite::Renderer> renderer;
    return renderer;
}
}  // namespace

void startScreenWorld(const std::string& baseUrl, const std::string& resourceRoot) {
    startWorld(baseUrl);
    kite::FileUtils::getInstance()->setResourceRoot(resourceRoot);
    screenRenderer() = kite::createNullRenderer();
    kite::Director::getInstance()->setRenderer(screenRenderer().get());
    kite::AudioEngine::setBackendKind("null");
}

void stopScreenWorld() {
    stopWorld();
    // The director holds a raw pointer, so it is cleared before the renderer is destroyed.
    kite::Director::getInstance()->setRenderer(nullptr);
    screenRenderer().reset();
}

// The waits are ceilings for work that takes a fraction of them in a plain build; a sanitizer
// build runs the same work several times slower, and a loaded machine slower still.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kCeilingScale = 4;
#else
constexpr double kCeilingScale = 1;
#endif

bool pumpUntil(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds * kCeilingScale);
    // The condition is tested before the deadline, so one that already holds returns true without
    // a step.
    while (!done()) {
        if (Clock::now() > end)
            return false;
        kite::Director::getInstance()->mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ReplySink::onReply(bool ok, Json::Value& reply, void* userData) {
    // The reply is copied, so it can be examined after the callback; userData is read as a C
    // string, and null becomes "".
    got.push_back({ok, reply, userData ? static_cast<const char*>(userData) : "", Clock::now()});
}

}  // namespace nettest
