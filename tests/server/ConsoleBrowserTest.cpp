// The operator console in a real browser: headless Chromium, driven through its DevTools
// protocol over a pipe, opens the pages against a server filled by the test, grants from the
// player's page and sees balance and ledger change; a form posted from another site is refused
// and a name holding HTML is shown as text. Skipped where chromium is not installed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/value.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "Admin.h"
#include "ConsoleServer.h"
#include "ServerHarness.h"
#include "Session.h"

namespace skyserver::test {
namespace {

std::string findChromium() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin";
        for (size_t at = 0; at <= dirs.size();) {
            const size_t end = std::min(dirs.find(':', at), dirs.size());
            const std::filesystem::path candidate =
                std::filesystem::path(dirs.substr(at, end - at)) / name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
            at = end + 1;
        }
    }
    return {};
}

/// One headless browser with one page, spoken to over --remote-debugging-pipe: JSON messages
/// ended by a NUL byte, commands on its descriptor 3, answers and events on its descriptor 4.
class Browser {
public:
    Browser(const std::string& binary, const std::filesystem::path& profile) {
        std::signal(SIGPIPE, SIG_IGN);  // a browser that went away is an error, not an exit
        int toBrowser[2], fromBrowser[2];
        if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0)
            throw std::runtime_error("pipe");
        // Everything the child needs is made before fork: a child of a threaded program may
        // only call what is safe in a signal handler until it runs the browser.
        std::vector<std::string> args{binary,
                                      "--headless",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--remote-debugging-pipe",
                                      "--window-size=1100,900",
                                      "--user-data-dir=" + profile.string()};
        if (geteuid() == 0)
            args.push_back("--no-sandbox");  // root may not use the browser's sandbox
        args.push_back("about:blank");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toBrowser[0], 3);
            dup2(fromBrowser[1], 4);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(toBrowser[0]);
        close(fromBrowser[1]);
        m_out = toBrowser[1];
        m_in = fromBrowser[0];
        const Json::Value target = call("Target.createTarget", obj("url", "about:blank"));
        Json::Value attach(Json::objectValue);
        attach["targetId"] = target["targetId"];
        attach["flatten"] = true;
        m_session = call("Target.attachToTarget", attach)["sessionId"].asString();
    }
    ~Browser() {
        close(m_out);
        close(m_in);
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    /// Opens `url` and waits until its page has loaded.
    void open(const std::string& url) {
        call("Page.navigate", obj("url", url), true);
        waitFor("document.readyState === 'complete' && location.href === " + quote(url));
    }
    /// The value of a JavaScript expression in the page.
    Json::Value eval(const std::string& expression) {
        Json::Value p = obj("expression", expression);
        p["returnByValue"] = true;
        return call("Runtime.evaluate", p, true)["result"]["value"];
    }
    /// Waits (at most 10 s) until the expression is true in the page.
    bool waitFor(const std::string& expression) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            if (eval("(() => { try { return !!(" + expression +
                     "); } catch (e) { return false; } })()")
                    .asBool())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "never true: " << expression;
        return false;
    }
    static std::string quote(const std::string& text) { return writeJson(Json::Value(text)); }

private:
    static Json::Value obj(const char* key, const std::string& value) {
        Json::Value v(Json::objectValue);
        v[key] = value;
        return v;
    }
    Json::Value call(const std::string& method, const Json::Value& params, bool inPage = false) {
        Json::Value m(Json::objectValue);
        m["id"] = ++m_id;
        m["method"] = method;
        m["params"] = params;
        if (inPage)
            m["sessionId"] = m_session;
        const std::string text = writeJson(m) + '\0';
        if (write(m_out, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("browser pipe closed");
        for (;;) {
            const Json::Value reply = next();
            if (reply.isMember("id") && reply["id"].asInt() == m_id) {
                if (reply.isMember("error"))
                    throw std::runtime_error(method + ": " + writeJson(reply["error"]));
                return reply["result"];
            }
        }
    }
    /// The next message (answer or event), waiting at most 10 s.
    Json::Value next() {
        for (;;) {
            const size_t end = m_buffer.find('\0');
            if (end != std::string::npos) {
                const std::string text = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return readJson(text);
            }
            pollfd p{m_in, POLLIN, 0};
            char chunk[65536];
            if (poll(&p, 1, 10000) <= 0)
                throw std::runtime_error("the browser did not answer");
            const ssize_t n = read(m_in, chunk, sizeof chunk);
            if (n <= 0)
                throw std::runtime_error("the browser went away");
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_out = -1, m_in = -1;
    int m_id = 0;
    std::string m_session;
    std::string m_buffer;
};

class ConsoleBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        chromium = findChromium();
        if (chromium.empty())
            GTEST_SKIP() << "chromium is not installed (Debian package chromium): console "
                            "browser tests skipped";
        ASSERT_TRUE(console.bind("127.0.0.1", 0));
        consoleThread = std::thread([this] { console.run(); });
        std::atomic<bool> never{false};
        console.waitUntilReady(never);
        base = "http://127.0.0.1:" + std::to_string(console.port());
        // The script that fills the server: a player who plays, one whose name is markup.
        token = server.login("dev-console");
        uid = server.uidOf(token);
        server.get("login_reward", {{"utoken", token}});
        const std::string other = server.login("dev-markup");
        markupUid = server.uidOf(other);
        EXPECT_EQ(server.get("modify_user_profile", {{"id", "<i>ace</i>"}, {"utoken", other}})
                      .body["ret"]
                      .asInt(),
                  72);
    }
    void TearDown() override {
        if (consoleThread.joinable()) {
            console.stop();
            consoleThread.join();
        }
    }

    ServerHarness server;
    ConsoleServer console{server.game(), server.dbPath().string()};
    std::thread consoleThread;
    TempDir profile;
    std::string chromium, base, token;
    int64_t uid = 0, markupUid = 0;
};

TEST_F(ConsoleBrowser, FindsAPlayerGrantsAndSeesTheLedgerChange) {
    Browser browser(chromium, profile.path());
    browser.open(base + "/");
    EXPECT_TRUE(browser.eval("document.body.innerText.includes('login')").asBool());
    EXPECT_TRUE(browser.eval("document.body.innerText.includes('Write-ahead log')").asBool());

    browser.open(base + "/players?q=pilot" + std::to_string(uid));
    ASSERT_TRUE(browser.eval("document.querySelectorAll('main table tr').length === 2").asBool());
    browser.eval("document.querySelector('main table a').click()");
    ASSERT_TRUE(
        browser.waitFor("location.pathname === '/player' && document.getElementById('ledger')"));
    const int gold =
        std::stoi(browser.eval("document.querySelector('#balances td').innerText").asString());
    EXPECT_EQ(gold, playerValue(server.db(), uid, "gold"));
    EXPECT_TRUE(browser.eval("document.getElementById('ledger').innerText.includes('login_reward')")
                    .asBool());

    browser.eval(
        "document.querySelector('[name=gold]').value = '250';"
        "document.querySelector('[name=reason]').value = 'refund: lost run';"
        "document.getElementById('grant').click()");
    ASSERT_TRUE(browser.waitFor(
        "document.getElementById('ledger') && document.getElementById('ledger').innerText"
        ".includes('admin grant: refund: lost run')"));
    EXPECT_EQ(
        std::stoi(browser.eval("document.querySelector('#balances td').innerText").asString()),
        gold + 250);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), gold + 250);
}

TEST_F(ConsoleBrowser, AFormFromAnotherSiteIsRefused) {
    // Another origin (another port) with a form aimed at the console's grant.
    httplib::Server site;
    site.set_keep_alive_max_count(1);  // so that stop() need not wait out an idle connection
    const std::string form =
        "<!DOCTYPE html><html><body><form id=\"f\" method=\"post\" action=\"" + base +
        "/player/grant\"><input name=\"uid\" value=\"" + std::to_string(uid) +
        "\"><input name=\"gold\" value=\"999999\"><input name=\"csrf\" value=\"guess\">"
        "<input name=\"reason\" value=\"stolen\"></form></body></html>";
    site.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(form, "text/html");
    });
    const int sitePort = site.bind_to_any_port("127.0.0.1");
    std::thread siteThread([&] { site.listen_after_bind(); });
    while (!site.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Browser browser(chromium, profile.path());
    browser.open(base + "/player?uid=" + std::to_string(uid));  // the operator has a session
    const int64_t gold = playerValue(server.db(), uid, "gold");
    browser.open("http://127.0.0.1:" + std::to_string(sitePort) + "/");
    browser.eval("document.getElementById('f').submit()");
    EXPECT_TRUE(
        browser.waitFor("location.href === " + Browser::quote(base + "/player/grant") +
                        " && document.body.innerText.includes('not sent from this console')"));
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), gold);
    site.stop();
    siteThread.join();
}

TEST_F(ConsoleBrowser, ANameHoldingMarkupIsShownAsText) {
    Browser browser(chromium, profile.path());
    for (const std::string& page :
         {std::string("/players"), "/player?uid=" + std::to_string(markupUid)}) {
        browser.open(base + page);
        EXPECT_TRUE(browser.eval("document.querySelector('main').innerText.includes('<i>ace</i>')")
                        .asBool())
            << page;
        EXPECT_EQ(browser.eval("document.querySelectorAll('main i').length").asInt(), 0) << page;
    }
}

}  // namespace
}  // namespace skyserver::test
