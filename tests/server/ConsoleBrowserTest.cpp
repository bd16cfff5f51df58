// The operator console in a real browser: headless Chromium, driven through its DevTools
// protocol over a pipe, opens the pages against a server filled by the test; grants, renames,
// bans and unbans from the player's page, writes and withdraws mail and notices, and finds a
// run just settled with its replay's verdict and the arena's order, each seen through the
// game's API as well; forms posted from another site are refused and a name holding HTML is
// shown as text. Skipped where chromium is not installed.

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
#include "Mailbox.h"
#include "Moderation.h"
#include "Replays.h"
#include "ServerHarness.h"
#include "Session.h"

namespace skyserver::test {
namespace {

// Drives the operator console's pages through a headless Chromium and checks what each action
// changed in the page, the game's API and the database. The fixture serves a console on a loopback
// port over the same game and database as the server harness, then logs in two players; where no
// browser is found on PATH it skips before any of that. Each test starts its own browser on the
// fixture's profile directory and talks to it one DevTools command at a time, over a pair of
// pipes. A click or a submitted form returns before the next page is there, so tests wait for an
// expression to become true before they read results.
std::string findChromium() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin";
        // The end is clamped to the length, so the last entry needs no colon after it. With
        // "/a:/b" the first pass ends at 2 and moves on to 3, the second ends at 5 and moves on to
        // 6, past the length of 5, which ends the loop.
        for (size_t at = 0; at <= dirs.size();) {
            const size_t end = std::min(dirs.find(':', at), dirs.size());
            // An empty entry in PATH gives the bare name, which is looked up in the current
            // directory.
            const std::filesystem::path candidate =
                std::filesystem::path(dirs.substr(at, end - at)) / name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
            at = end + 1;
        }
    }
    // SetUp takes an empty path as the sign to skip.
    return {};
}

/// One headless browser with one page, spoken to over --remote-debugging-pipe: JSON messages
/// ended by a NUL byte, commands on its descriptor 3, answers and events on its descriptor 4.
class Browser {
public:
    // Starts the program and returns only when a page is open and attached, so that every later
    // command has a page to run in. A program that cannot be run shows up here as an exception
    // from the first call, because the child is gone and its pipe ends are closed.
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
        // These pointers lead into the strings of args, so args must not change from here until
        // execv has run. The list has to end in a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toBrowser[0], 3);
            dup2(fromBrowser[1], 4);
            // Standard output and error go to /dev/null, which keeps the browser's own messages
            // out of the test's output.
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(binary.c_str(), argv.data());
            // Reached only when execv fails. exit would run the test program's exit handlers and
            // flush its copied output buffers a second time; _exit does neither.
            _exit(127);
        }
        // The parent must let go of the child's ends. With the writing end still open here, read
        // would not report end of file once the browser is gone, and next would sit out its
        // timeout instead.
        close(toBrowser[0]);
        close(fromBrowser[1]);
        m_out = toBrowser[1];
        m_in = fromBrowser[0];
        // These two commands go to the browser itself, as there is no page session yet. With
        // flatten set, the page's messages travel on the same pipe and are told apart by a
        // sessionId member.
        const Json::Value target = call("Target.createTarget", obj("url", "about:blank"));
        Json::Value attach(Json::objectValue);
        attach["targetId"] = target["targetId"];
        attach["flatten"] = true;
        m_session = call("Target.attachToTarget", attach)["sessionId"].asString();
    }
    // The wait reaps the child and lasts until it has ended. A test's browser is a local object,
    // so it is gone before TearDown stops the console and before the fixture removes the profile
    // directory.
    ~Browser() {
        close(m_out);
        close(m_in);
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    /// Opens `url` and waits until its page has loaded.
    void open(const std::string& url) {
        // The answer to this command does not mean that the page has loaded, hence the wait after
        // it.
        call("Page.navigate", obj("url", url), true);
        // The address is compared too, because the page being left is also 'complete'. The url
        // must therefore be spelled as the browser reports it, with the slash after the port and a
        // space as %20, or the wait runs out. Running out records a failure but does not stop the
        // test.
        waitFor("document.readyState === 'complete' && location.href === " + quote(url));
    }
    /// The value of a JavaScript expression in the page.
    Json::Value eval(const std::string& expression) {
        Json::Value p = obj("expression", expression);
        // Asks for the value itself as JSON instead of a handle to an object in the page.
        p["returnByValue"] = true;
        // call has already taken off the outer "result"; this one is the description of the
        // evaluated value. An expression that gives undefined has no value there, so the caller
        // gets a null. A script that throws is reported inside the answer, not as a protocol
        // error, so call does not throw for it.
        return call("Runtime.evaluate", p, true)["result"]["value"];
    }
    /// Waits (at most 10 s) until the expression is true in the page.
    bool waitFor(const std::string& expression) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            // The double negation turns an element into true and null into false, so a test can
            // wait for getElementById itself. The catch covers the time when an element is not
            // there yet: reading its innerText throws, which counts as not true yet.
            if (eval("(() => { try { return !!(" + expression +
                     "); } catch (e) { return false; } })()")
                    .asBool())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // Marks the test as failed without ending it; callers that cannot go on without the
        // condition wrap the call in ASSERT_TRUE.
        ADD_FAILURE() << "never true: " << expression;
        return false;
    }
    // A string written as JSON is also a JavaScript literal, with its quotes and backslashes
    // escaped, so it can be put into an expression.
    static std::string quote(const std::string& text) { return writeJson(Json::Value(text)); }

private:
    static Json::Value obj(const char* key, const std::string& value) {
        Json::Value v(Json::objectValue);
        v[key] = value;
        return v;
    }
    // Sends one command and reads until the answer with its number arrives. Messages in between,
    // such as events, are dropped, so nothing may depend on seeing an event. An error answer
    // becomes an exception that names the method.
    Json::Value call(const std::string& method, const Json::Value& params, bool inPage = false) {
        Json::Value m(Json::objectValue);
        m["id"] = ++m_id;
        m["method"] = method;
        m["params"] = params;
        if (inPage)
            m["sessionId"] = m_session;
        // The NUL is part of the string and so of its size; it is what ends the message for the
        // browser.
        const std::string text = writeJson(m) + '\0';
        // A short write counts as failure, as does the -1 that comes once the browser has closed
        // its end; with SIGPIPE ignored the program lives to see it.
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
        // One read may bring several messages or only part of one, so the buffer is searched
        // before the pipe is read. If it holds "A", a NUL and "B", this call returns "A" and
        // leaves "B", which a later call completes with further reads.
        for (;;) {
            const size_t end = m_buffer.find('\0');
            if (end != std::string::npos) {
                const std::string text = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return readJson(text);
            }
            pollfd p{m_in, POLLIN, 0};
            char chunk[65536];
            // The 10 s start anew with each poll, so a long message arriving in pieces is not cut
            // off as long as the pieces keep coming.
            if (poll(&p, 1, 10000) <= 0)
                throw std::runtime_error("the browser did not answer");
            const ssize_t n = read(m_in, chunk, sizeof chunk);
            // Zero is end of file, meaning the browser has closed its end; a negative count is a
            // read error.
            if (n <= 0)
                throw std::runtime_error("the browser went away");
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_out = -1, m_in = -1;
    // Number of the last command sent; it is raised before use, so the first command is 1.
    int m_id = 0;
    // Empty until the constructor has attached to the page; commands sent with inPage need it.
    std::string m_session;
    // Bytes read but not yet handed out; it can hold part of a message from one call to the next.
    std::string m_buffer;
};

class ConsoleBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        chromium = findChromium();
        // A skip in SetUp keeps the test body from running, but TearDown still runs and has to
        // cope with a console that was never started.
        if (chromium.empty())
            GTEST_SKIP() << "chromium is not installed (Debian package chromium): console "
                            "browser tests skipped";
        // Port 0 lets the system pick a free one; binding before the thread starts means a failure
        // ends the test here.
        ASSERT_TRUE(console.bind("127.0.0.1", 0));
        consoleThread = std::thread([this] { console.run(); });
        std::atomic<bool> never{false};
        console.waitUntilReady(never);
        base = "http://127.0.0.1:" + std::to_string(console.port());
        // The script that fills the server: a player who plays, one whose name is markup.
        token = server.login("dev-console");
        uid = server.uidOf(token);
        // Leaves the login_reward entry in the ledger that the first test looks for on the
        // player's page.
        server.get("login_reward", {{"utoken", token}});
        const std::string other = server.login("dev-markup");
        markupUid = server.uidOf(other);
        // The second player's name becomes markup. The rename test uses it as a name already
        // taken, the rankings and markup tests as text to be shown.
        EXPECT_EQ(server.get("modify_user_profile", {{"id", "<i>ace</i>"}, {"utoken", other}})
                      .body["ret"]
                      .asInt(),
                  72);
    }
    void TearDown() override {
        // The thread is not joinable when SetUp skipped or could not bind. Once it runs it must be
        // joined, as destroying a joinable std::thread ends the whole program.
        if (consoleThread.joinable()) {
            console.stop();
            consoleThread.join();
        }
    }

    ServerHarness server;
    // Declared after server, whose game it is given, so it is built later and destroyed earlier.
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
    // The sizes the store reports: the file's and its log's, or the PostgreSQL server's.
    for (const char* line : {"Database", "Write-ahead log"}) {
        // Finds the row by the exact text of its first cell and reads the second. stoll takes the
        // leading digits and ignores what follows them.
        const std::string size =
            browser
                .eval(std::string("[...document.querySelector('main table').rows].find(r => "
                                  "r.cells[0].innerText === '") +
                      line + "').cells[1].innerText")
                .asString();
        EXPECT_GT(std::stoll(size), 0) << line;
    }

    browser.open(base + "/players?q=pilot" + std::to_string(uid));
    // Two rows are the heading and a single match.
    ASSERT_TRUE(browser.eval("document.querySelectorAll('main table tr').length === 2").asBool());
    browser.eval("document.querySelector('main table a').click()");
    // The path alone is not enough: the address may have changed while the ledger further down is
    // not yet parsed.
    ASSERT_TRUE(
        browser.waitFor("location.pathname === '/player' && document.getElementById('ledger')"));
    const int gold =
        std::stoi(browser.eval("document.querySelector('#balances td').innerText").asString());
    EXPECT_EQ(gold, playerValue(server.db(), uid, "gold"));
    EXPECT_TRUE(browser.eval("document.getElementById('ledger').innerText.includes('login_reward')")
                    .asBool());

    // The console takes its changes from the page's own form, so the test fills in the fields and
    // presses the button as an operator would.
    browser.eval(
        "document.querySelector('[name=gold]').value = '250';"
        "document.querySelector('[name=reason]').value = 'refund: lost run';"
        "document.getElementById('grant').click()");
    // The reason appears only on the page that follows the post, so its presence shows that the
    // grant is done and the balance below is the new one.
    ASSERT_TRUE(browser.waitFor(
        "document.getElementById('ledger') && document.getElementById('ledger').innerText"
        ".includes('admin grant: refund: lost run')"));
    EXPECT_EQ(
        std::stoi(browser.eval("document.querySelector('#balances td').innerText").asString()),
        gold + 250);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), gold + 250);
}

TEST_F(ConsoleBrowser, ABanAnswersThePlayerAsABadTokenAndAnUnbanRestoresIt) {
    // Taken before the ban as the yardstick: the banned player's answer must equal that of an
    // unknown token in its raw text, so the player cannot tell the two apart.
    const Answer badToken = server.get("get_tili_info", {{"utoken", "0123456789abcdef"}});
    Browser browser(chromium, profile.path());
    browser.open(base + "/player?uid=" + std::to_string(uid));
    EXPECT_EQ(browser.eval("document.getElementById('state').innerText").asString(), "active");
    // The reason field is looked up inside its own form, since the grant form has a field of the
    // same name.
    browser.eval(
        "document.querySelector('form[action=\"/player/ban\"] [name=reason]').value = "
        "'bot farming';"
        "document.getElementById('Ban').click()");
    ASSERT_TRUE(
        browser.waitFor("document.getElementById('state').innerText.includes('banned') &&"
                        "document.getElementById('state').innerText.includes('bot farming')"));
    const Answer banned = server.get("get_tili_info", {{"utoken", token}});
    EXPECT_EQ(banned.status, 401);
    EXPECT_EQ(banned.raw, badToken.raw);
    browser.open(base + "/players?q=pilot" + std::to_string(uid));
    EXPECT_TRUE(
        browser.eval("document.querySelector('main table').innerText.includes('banned')").asBool());

    browser.open(base + "/player?uid=" + std::to_string(uid));
    browser.eval(
        "document.querySelector('form[action=\"/player/unban\"] [name=reason]').value = "
        "'appeal';"
        "document.getElementById('Unban').click()");
    ASSERT_TRUE(browser.waitFor("document.getElementById('state').innerText === 'active'"));
    // The token from before the ban is used again, so the player need not log in anew after an
    // unban.
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).body["ret"].asInt(), 32);
    // Both reasons stay listed: the unban adds an entry and does not remove the ban's.
    const std::string actions =
        browser.eval("document.getElementById('actions').innerText").asString();
    EXPECT_NE(actions.find("bot farming"), std::string::npos);
    EXPECT_NE(actions.find("appeal"), std::string::npos);
}

TEST_F(ConsoleBrowser, ARenameShowsOnThePagesAndInTheApi) {
    Browser browser(chromium, profile.path());
    browser.open(base + "/player?uid=" + std::to_string(uid));
    browser.eval(
        "document.querySelector('form[action=\"/player/rename\"] [name=name]').value = "
        "'Ace Pilot';"
        "document.getElementById('Rename').click()");
    ASSERT_TRUE(browser.waitFor("document.getElementById('name').innerText === 'Ace Pilot'"));
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).body["userInfo"]["id"].asString(),
              "Ace Pilot");
    browser.open(base + "/players?q=Ace%20Pilot");
    EXPECT_EQ(browser.eval("document.querySelectorAll('main table tr').length").asInt(), 2);

    // The other player's name, in capitals: the same name to the game.
    browser.open(base + "/player?uid=" + std::to_string(uid));
    browser.eval(
        "document.querySelector('form[action=\"/player/rename\"] [name=name]').value = "
        "'<I>ACE</I>';"
        "document.getElementById('Rename').click()");
    // The refusal has to be waited for before the name is read, or the check below could pass
    // before the post was handled.
    ASSERT_TRUE(browser.waitFor("document.body.innerText.includes('taken')"));
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).body["userInfo"]["id"].asString(),
              "Ace Pilot");
}

TEST_F(ConsoleBrowser, AMailAndANoticeShowInTheGameUntilWithdrawn) {
    // Gives what the game lists at this moment, by title. An entry without an id maps to 0, and of
    // two entries with the same title the later one stays.
    const auto titles = [&](const char* endpoint, const char* list) {
        std::map<std::string, int> out;  // title -> id
        const Answer answer = server.get(endpoint, {{"utoken", token}});
        for (const Json::Value& m : answer.body[list])
            out[m["title"].asString()] = m.isMember("id") ? m["id"].asInt() : 0;
        return out;
    };
    Browser browser(chromium, profile.path());
    browser.open(base + "/mail");
    browser.eval(
        "const f = document.querySelector('form[action=\"/mail/send\"]');"
        "f.to.value = '" +
        std::to_string(uid) +
        "'; f.title.value = 'Refund'; f.content.value = 'Sorry for the lost run.';"
        "f.ugold.value = '300'; document.getElementById('send').click()");
    ASSERT_TRUE(browser.waitFor("document.getElementById('mails').innerText.includes('Refund')"));
    const auto mails = titles("get_system_info", "systemInfo");
    ASSERT_EQ(mails.count("Refund"), 1u);
    // The id comes from the game's API and then names the button in the console, which ties the
    // row on the page to the mail the player sees.
    const int mailId = mails.at("Refund");
    browser.eval("document.getElementById('withdraw-" + std::to_string(mailId) + "').click()");
    // The button has to be gone as well, so that a withdrawn mail cannot be withdrawn again from
    // the page.
    ASSERT_TRUE(
        browser.waitFor("document.getElementById('mails').innerText.includes('withdrawn') && "
                        "!document.getElementById('withdraw-" +
                        std::to_string(mailId) + "')"));
    EXPECT_EQ(titles("get_system_info", "systemInfo").count("Refund"), 0u);
    // The reward is also claimed by id, because a client that fetched the list before the
    // withdrawal still knows it.
    EXPECT_EQ(
        server
            .get("get_system_info_reward", {{"item_id", std::to_string(mailId)}, {"utoken", token}})
            .body["ret"]
            .asInt(),
        93);

    browser.eval(
        "const n = document.querySelector('form[action=\"/notice/post\"]');"
        "n.title.value = 'Maintenance'; n.content.value = 'Back at noon.';"
        "n.date.value = 'today'; document.getElementById('post').click()");
    ASSERT_TRUE(
        browser.waitFor("document.getElementById('notices').innerText.includes('Maintenance')"));
    EXPECT_EQ(titles("get_notice", "notice").count("Maintenance"), 1u);
    // This notice is the only one with a button, so the first button found is its own.
    browser.eval("document.querySelector('#notices button').click()");
    ASSERT_TRUE(
        browser.waitFor("document.getElementById('notices').innerText.includes('withdrawn') && "
                        "!document.querySelector('#notices button')"));
    EXPECT_EQ(titles("get_notice", "notice").count("Maintenance"), 0u);
}

TEST_F(ConsoleBrowser, TheFightsPageListsARunJustSettled) {
    const Answer start =
        server.get("game_start",
                   {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
    const std::string fight = std::to_string(start.body["userInfo"]["fightID"].asInt());
    // Moves the harness's clock on by 60 s between start and settlement, which is the 60 expected
    // in the row below.
    server.advance(60);
    ASSERT_EQ(server
                  .get("game_over", {{"fightID", fight},
                                     {"gold", "130"},
                                     {"item0_count", "0"},
                                     {"item1_count", "0"},
                                     {"item2_count", "0"},
                                     {"maxRange", "5230"},
                                     {"record", "1560"},
                                     {"utoken", token}})
                  .body["ret"]
                  .asInt(),
              26);
    Browser browser(chromium, profile.path());
    // Drops the heading, turns every row into the list of its cells' texts and returns the one
    // whose first cell is the fight's id. If there is none, the script gives undefined and the
    // test sees a null, which the isArray checks catch.
    const auto rowOf = [&](const std::string& page) {
        browser.open(base + page);
        return browser.eval(
            "[...document.querySelectorAll('#fights tr')].slice(1).map(r => "
            "[...r.cells].map(c => c.innerText)).find(c => c[0] === '" +
            fight + "')");
    };
    // The run has to show both in the full list and in the list narrowed to its player.
    for (const std::string& page : {std::string("/fights"), "/fights?uid=" + std::to_string(uid)}) {
        const Json::Value row = rowOf(page);
        ASSERT_TRUE(row.isArray()) << page;
        EXPECT_EQ(row[2].asString(), "run");
        EXPECT_EQ(row[3].asString(), "settled");
        EXPECT_EQ(row[5].asString(), "60");  // seconds from start to settlement
        EXPECT_EQ(row[6].asString(), "1 / 1 / 1");
        EXPECT_EQ(row[7].asString(), "1560");  // score
        EXPECT_EQ(row[8].asString(), "5230");  // distance
        EXPECT_EQ(row[9].asString(), "130");   // gold
        EXPECT_EQ(row[10].asString(), "");     // kills: no replay came
        // innerText gives a line break where the verdict and its detail stand on separate lines of
        // the cell.
        EXPECT_EQ(row[12].asString(), "unverified\nno replay yet");
    }
    // Its replay comes and says otherwise.
    const int64_t id = std::stoll(fight);
    // The replay, its result and the verdict are written straight to the store, so this checks how
    // the page shows them and not how a replay is judged.
    ASSERT_TRUE(Replays::store(server.db(), id, uid, "replay", ServerHarness::kStartTime));
    Simulation replayed;
    replayed.outcome = Simulation::Outcome::Settled;
    replayed.fight = id;
    replayed.score = 900;
    replayed.kills = 7;
    Replays::recordSimulation(server.db(), id, replayed);
    Replays::setVerdict(server.db(), id, {"mismatch", "score 1560 claimed, 900 replayed"});
    const Json::Value row = rowOf("/fights");
    ASSERT_TRUE(row.isArray());
    EXPECT_EQ(row[10].asString(), "7");
    EXPECT_EQ(row[12].asString(), "mismatch\nscore 1560 claimed, 900 replayed");
}

TEST_F(ConsoleBrowser, TheRankingsPageListsTheArenaInTheApisOrder) {
    // Both above every bot; the later of two equal records ranks lower.
    setPlayer(server.db(), uid, {{"jjc_max_record", 900000}, {"jjc_total", 3}, {"jjc_max_at", 2}});
    setPlayer(server.db(), markupUid,
              {{"jjc_max_record", 900000}, {"jjc_total", 1}, {"jjc_max_at", 1}});
    std::vector<std::string> api;
    const Answer ranking = server.get("jjc", {{"utoken", token}});
    // Each entry becomes "uid name", the form in which the page's second cell begins.
    for (const Json::Value& e : ranking.body["worldRankMap"])
        api.push_back(std::to_string(e["uid"].asInt()) + " " + e["id"].asString());
    // At least one more entry than the two players, so the comparison below covers more than those
    // two.
    ASSERT_GE(api.size(), 3u);
    EXPECT_EQ(api[0], std::to_string(markupUid) + " <i>ace</i>");
    EXPECT_EQ(api[1], std::to_string(uid) + " pilot" + std::to_string(uid));

    Browser browser(chromium, profile.path());
    browser.open(base + "/rankings");
    const Json::Value shown = browser.eval(
        "[...document.querySelectorAll('#ranking tr')].slice(1).map(r => r.cells[1].innerText)");
    // Equal sizes are required first, because the loop uses one index for both lists.
    ASSERT_EQ(shown.size(), api.size());
    for (Json::ArrayIndex i = 0; i < shown.size(); ++i) {
        // Only the beginning is compared, as the cell may hold more after the name.
        EXPECT_EQ(shown[i].asString().substr(0, api[i].size()), api[i]) << i;
        // Row 0 is the heading, so entry i stands in row i + 1, which is also the rank it has to
        // show.
        EXPECT_EQ(browser
                      .eval("document.querySelectorAll('#ranking tr')[" + std::to_string(i + 1) +
                            "].cells[0].innerText")
                      .asString(),
                  std::to_string(i + 1));
    }
}

TEST_F(ConsoleBrowser, FormsFromAnotherSiteAreRefused) {
    Moderation moderation(server.db());
    // Gives the forged unban something to undo; without a ban its failure could not be seen. The
    // mail and the notice below serve the two forged withdrawals in the same way.
    ASSERT_EQ(moderation.ban(markupUid, "spam", 0), "");
    Admin admin(server.db());
    Mail kept;
    kept.title = "Kept";
    const std::string mailId = std::to_string(*admin.sendMail(std::nullopt, kept, 0));
    const std::string noticeId =
        std::to_string(admin.postNotice({0, "Kept", "", ""}, 0, ServerHarness::kStartTime * 2));
    const std::string who = std::to_string(uid);
    // Another origin (another port) with one form aimed at each of the console's posts.
    const std::vector<std::pair<std::string, std::string>> forms{
        {"/player/grant", "uid=" + who + "&gold=999999&reason=stolen"},
        {"/player/rename", "uid=" + who + "&name=Stolen"},
        {"/player/ban", "uid=" + who + "&reason=spite"},
        {"/player/unban", "uid=" + std::to_string(markupUid) + "&reason=friend"},
        {"/mail/send", "to=all&title=Spam&ugold=999999"},
        {"/mail/withdraw", "id=" + mailId},
        {"/notice/post", "title=Spam&days=7"},
        {"/notice/withdraw", "id=" + noticeId},
    };
    std::string html = "<!DOCTYPE html><html><body>";
    for (size_t i = 0; i < forms.size(); ++i) {
        // The token field is sent, but with a made-up value, since another site cannot read the
        // real one from the console's page.
        html += "<form id=\"f" + std::to_string(i) + "\" method=\"post\" action=\"" + base +
                forms[i].first + "\"><input name=\"csrf\" value=\"guess\">";
        const std::string& fields = forms[i].second;
        // Splits the fields at '&' and each at its first '='. For "uid=7&name=Stolen", 17 long,
        // the first pair ends at 5 and the second starts at 6 and ends at 17; the next start is 18
        // and the loop ends. The texts go into the attributes unescaped, so they must not hold a
        // double quote.
        for (size_t at = 0; at < fields.size();) {
            const size_t end = std::min(fields.find('&', at), fields.size());
            const std::string pair = fields.substr(at, end - at);
            const size_t eq = pair.find('=');
            html +=
                "<input name=\"" + pair.substr(0, eq) + "\" value=\"" + pair.substr(eq + 1) + "\">";
            at = end + 1;
        }
        html += "</form>";
    }
    html += "</body></html>";
    httplib::Server site;
    site.set_keep_alive_max_count(1);  // so that stop() need not wait out an idle connection
    site.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(html, "text/html");
    });
    // Binding before the thread starts makes the port known here at once.
    const int sitePort = site.bind_to_any_port("127.0.0.1");
    std::thread siteThread([&] { site.listen_after_bind(); });
    while (!site.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const int64_t gold = playerValue(server.db(), uid, "gold");
    {
        // Gone before the site stops, so that no idle connection of its keeps the site waiting.
        Browser browser(chromium, profile.path());
        browser.open(base + "/player?uid=" + who);  // the operator has a session
        for (size_t i = 0; i < forms.size(); ++i) {
            // Opened anew for each form, because submitting the one before has left this page.
            browser.open("http://127.0.0.1:" + std::to_string(sitePort) + "/");
            browser.eval("document.getElementById('f" + std::to_string(i) + "').submit()");
            // The browser must end up at the console's own address with the refusal shown: this
            // proves that the post arrived and was turned down, and not that it was never sent.
            EXPECT_TRUE(browser.waitFor(
                "location.href === " + Browser::quote(base + forms[i].first) +
                " && document.body.innerText.includes('not sent from this console')"))
                << forms[i].first;
        }
    }
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), gold);
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).body["userInfo"]["id"].asString(),
              "pilot" + who);
    EXPECT_FALSE(moderation.banOf(uid));
    EXPECT_TRUE(moderation.banOf(markupUid));
    const auto mails = Mailbox::sent(server.db(), 10, 0);
    // One mail, still the kept one: the forged mail to all players would have made it two. A
    // withdrawnAt of 0 means that the forged withdrawal had no effect either.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].withdrawnAt, 0);
    const auto notices = Mailbox::posted(server.db(), 10, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].withdrawnAt, 0);
    // The server has to stop before the join, as its thread returns only then; it also uses html
    // and site, which end with this test.
    site.stop();
    siteThread.join();
}

TEST_F(ConsoleBrowser, ANameHoldingMarkupIsShownAsText) {
    // The markup player flies a run and holds an arena record; a mail's title is markup too.
    const std::string other = server.login("dev-markup");
    // An unfinished run is enough to put the player's name on the fights page.
    server.get("game_start",
               {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", other}});
    setPlayer(server.db(), markupUid, {{"jjc_max_record", 900000}, {"jjc_total", 1}});
    Mail mail;
    mail.title = "<i>ace</i>";
    Admin(server.db()).sendMail(std::nullopt, mail, 0);
    Browser browser(chromium, profile.path());
    for (const std::string& page :
         {std::string("/players"), "/player?uid=" + std::to_string(markupUid),
          std::string("/fights"), std::string("/rankings"), std::string("/mail")}) {
        browser.open(base + page);
        // Parsed as HTML, the name would read "ace" in innerText, so finding the tags there shows
        // that they were escaped. The count below also rules out a second place on the page where
        // they took effect.
        EXPECT_TRUE(browser.eval("document.querySelector('main').innerText.includes('<i>ace</i>')")
                        .asBool())
            << page;
        EXPECT_EQ(browser.eval("document.querySelectorAll('main i').length").asInt(), 0) << page;
    }
}

}  // namespace
}  // namespace skyserver::test
