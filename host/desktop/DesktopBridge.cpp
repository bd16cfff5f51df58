/*
 * Carries out the game's host requests on a desktop with libcurl, jsoncpp, plain files and
 * xdg-open, and passes results back through HostCallbacks. Server requests share one blocking
 * helper, and both of its callers first require a loopback host and noServer unset, so a replay or
 * a remote address sends nothing. A purchase goes from the player's answer, through the server's
 * credit when online, to the gem callback; a refusal or failure on the way ends it before gems are
 * handed out. Purchase reports and the two text pages go to the writable folder.
 */
#include "DesktopBridge.h"

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include <json/json.h>

#include "core/EntityMgr.h"
#include "host/DeviceId.h"
#include "host/HostCallbacks.h"
#include "host/ServerAddress.h"
#include "kite/Log.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawnp so that xdg-open
// inherits this process's environment.
extern char** environ;

namespace {

// Longer than kNetCheckMillis, since a credit has to finish its work rather than just show a sign
// of life. The caller blocks meanwhile.
constexpr long kAdminTimeoutMillis = 3000;

constexpr const char* kFeedbackText =
    "Sky feedback\n\n"
    "Write your notes about the game below and keep this file; it is not sent anywhere.\n\n";
constexpr const char* kAgreementText =
    "Sky user agreement (desktop build)\n\n"
    "This desktop build plays offline or against a game server you run yourself.\n"
    "Purchases in it are test purchases: no money changes hands.\n"
    "Your progress, settings and purchase log stay in this folder.\n";

// libcurl may call this several times for one body, so it appends. Returning anything but the full
// byte count would make libcurl abort the transfer.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

/// What the server on this machine answered: the transfer's result, the HTTP status (0 when
/// none came) and the body.
struct Answer {
    // Starts as a failure, so an Answer returned without a transfer, as when curl_easy_init gives
    // null, cannot pass for a success.
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
};

/// One request within the time given: a GET, or a POST of the form when there is one.
Answer askServer(const std::string& url, long timeoutMillis, const std::string* form) {
    Answer answer;
    CURL* curl = curl_easy_init();
    if (!curl)
        return answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which is unsafe once a process has
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMillis);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMillis);
    // A configured URL with another scheme, such as file:, fails the transfer instead of being
    // read.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Setting the fields turns the request into a POST. libcurl keeps only the pointer, so the
    // caller's string must live until curl_easy_perform returns.
    if (form)
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form->c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    answer.result = curl_easy_perform(curl);
    // Leaves the status at 0 when no response arrived, which askNetState relies on.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);
    return answer;
}

/// Keeps a report on one line: control characters become spaces.
std::string oneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed and
        // would be turned into spaces too.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return out;
}

}  // namespace

// After this openFile is set, so openPage calls it without a test. The callbacks confirm and
// startServer may stay empty and are tested where they are used.
DesktopBridge::DesktopBridge(Options options) : m_options(std::move(options)) {
    if (!m_options.openFile)
        m_options.openFile = &DesktopBridge::openWithXdg;
}

std::string DesktopBridge::writablePath(const char* fileName) const {
    std::string path = m_options.writableDir;
    // An empty folder gets no slash, so the file lands in the current directory and not in the
    // root.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + fileName;
}

int DesktopBridge::getNetState() {
    if (m_options.startServer)
        m_options.startServer();
    return askNetState();
}

int DesktopBridge::askNetState() {
    const std::string& url = m_options.serverUrl;
    // Only a server on this machine counts: the desktop build plays against a local server.
    if (m_options.noServer || !ServerAddress::isLoopbackHost(ServerAddress::host(url)))
        return 0;
    // HTTP errors do not fail the transfer here: a 404 is CURLE_OK with status 404 and gives 1,
    // while a refused connection gives 0.
    const Answer answer = askServer(url, kNetCheckMillis, nullptr);
    // Any HTTP answer means the server is up, whatever it says about the bare base URL.
    return answer.result == CURLE_OK && answer.status > 0 ? 1 : 0;
}

void DesktopBridge::sendIp(const std::string& ip) {
    KITE_LOG("host: the server reports its address as %s", oneLine(ip).c_str());
}

bool DesktopBridge::askForPurchase(int gems) {
    switch (m_options.testPurchase) {
        case TestPurchase::Accept:
            return true;
        case TestPurchase::Decline:
            return false;
        case TestPurchase::Ask:
            break;
    }
    if (!m_options.confirm) {
        KITE_WARN("host: no way to ask about the test purchase; declined");
        return false;
    }
    const std::string message =
        "TEST PURCHASE - no money is charged.\n\nBuy " + std::to_string(gems) + " gems?";
    return m_options.confirm("Sky - test purchase", message);
}

void DesktopBridge::MessageRechange(int uid, int price, int bonusGems) {
    // A price of 6 with 5 bonus gems asks about 6 x 10 + 5 = 65 gems.
    const int gems = gemsFor(price, bonusGems);
    if (!askForPurchase(gems)) {
        KITE_LOG("host: test purchase of %d gems declined", gems);
        return;
    }
    EntityMgr* registry = EntityMgr::instance();
    if (!registry->getIsOnline()) {
        KITE_LOG("host: test purchase of %d gems accepted (offline)", gems);
        HostCallbacks::sendAddDiamndCount(std::to_string(gems));
        return;
    }
    int credited = 0;
    // On false the reason is already logged and no gems are handed out, so the local balance
    // cannot run ahead of the server's. On success the server's own figure is used, not the one
    // computed above.
    if (!creditOnServer(uid, price, bonusGems, credited))
        return;
    KITE_LOG("host: test purchase of %d gems credited by the server", credited);
    // The server has added the same amount, so both balances move together.
    HostCallbacks::sendAddDiamndCount(std::to_string(credited));
}

bool DesktopBridge::creditOnServer(int uid, int price, int bonusGems, int& credited) {
    EntityMgr* registry = EntityMgr::instance();
    int tier = -1;
    // The server is told the tier's index, not an amount. Price and bonus must both match, and the
    // first matching tier wins.
    for (int i = 0; i < 6; ++i) {
        if (registry->m_rechargeRmb[i] == price &&
            registry->m_rechargeGiveDiamond[i] == bonusGems) {
            tier = i;
            break;
        }
    }
    if (tier < 0) {
        KITE_ERROR("host: no recharge tier costs %d with %d bonus gems; nothing credited", price,
                   bonusGems);
        return false;
    }
    const std::string origin = ServerAddress::origin(m_options.serverUrl);
    if (m_options.noServer || origin.empty() ||
        !ServerAddress::isLoopbackHost(ServerAddress::host(m_options.serverUrl))) {
        KITE_ERROR("host: the test purchase needs a server on this machine; nothing credited");
        return false;
    }
    const std::string url = origin + "/admin/credit_payment";
    // Both values are decimal integers, so the form needs no percent-encoding: uid 42 and tier 2
    // send "uid=42&tier=2".
    const std::string form = "uid=" + std::to_string(uid) + "&tier=" + std::to_string(tier);
    const Answer answer = askServer(url, kAdminTimeoutMillis, &form);
    // Stricter than the network check: only a 200 counts as an answer worth parsing.
    if (answer.result != CURLE_OK || answer.status != 200) {
        KITE_ERROR("host: the server did not credit the test purchase (%s, HTTP %ld)",
                   answer.result == CURLE_OK ? "answered" : curl_easy_strerror(answer.result),
                   answer.status);
        return false;
    }
    Json::Value reply;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string& body = answer.body;
    // The order matters: jsoncpp's get needs an object, so isObject comes before it. A missing
    // "ret" reads as -1 and is refused, and `credited` is written only after every test has
    // passed.
    if (!reader->parse(body.data(), body.data() + body.size(), &reply, &errors) ||
        !reply.isObject() || reply.get("ret", -1).asInt() != 0 || !reply["credited"].isInt()) {
        KITE_ERROR("host: unexpected answer to the test purchase: %s", oneLine(body).c_str());
        return false;
    }
    credited = reply["credited"].asInt();
    return true;
}

void DesktopBridge::report(const char* what, const std::string& name, const std::string& count,
                           const std::string& price) {
    const std::string path = writablePath(kPurchaseLog);
    std::ofstream out(path, std::ios::app);
    if (!out) {
        KITE_ERROR("host: cannot append to %s", path.c_str());
        return;
    }
    // One record has five tab-separated columns, starting with the time in Unix seconds. As
    // oneLine also turns tabs into spaces, a name containing a tab cannot add a column.
    out << static_cast<long long>(std::time(nullptr)) << '\t' << what << '\t' << oneLine(name)
        << '\t' << oneLine(count) << '\t' << oneLine(price) << '\n';
}

void DesktopBridge::buyGoods(const std::string& name, const std::string& count,
                             const std::string& price) {
    report("buy", name, count, price);
}

void DesktopBridge::useGoods(const std::string& name, const std::string& count,
                             const std::string& price) {
    report("use", name, count, price);
}

void DesktopBridge::openPage(const char* fileName, const char* contents) {
    const std::string path = writablePath(fileName);
    // An existing page is left as it is, so notes the player wrote into the feedback file survive.
    // A changed built-in text therefore reaches only folders without the page.
    if (access(path.c_str(), F_OK) != 0) {
        std::ofstream out(path);
        out << contents;
    }
    if (!m_options.openFile(path))
        KITE_LOG("host: the page is %s", path.c_str());
}

void DesktopBridge::showFeedBackDialog() {
    openPage(kFeedbackPage, kFeedbackText);
}

void DesktopBridge::OpenUri() {
    openPage(kAgreementPage, kAgreementText);
}

bool DesktopBridge::openWithXdg(const std::string& path) {
    // Look for the program first, so a missing viewer is reported rather than forked for.
    const char* pathEnv = std::getenv("PATH");
    std::string dirs = pathEnv ? pathEnv : "/usr/bin:/bin";
    bool found = false;
    size_t start = 0;
    while (start <= dirs.size() && !found) {
        const size_t end = dirs.find(':', start);
        // For the last entry `end` is npos, and passing it on as the count takes the rest of the
        // string.
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        found = !dir.empty() && access((dir + "/xdg-open").c_str(), X_OK) == 0;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!found)
        return false;
    // The path goes in as one argument, never through a shell.
    char program[] = "xdg-open";
    // argv takes pointers to non-const char, so the program name and the path are copied into
    // writable buffers that outlive the spawn call.
    std::string arg = path;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open hands the file to a viewer and returns quickly; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
    // A non-zero exit or a death by signal reads as false, and openPage then logs the path for the
    // player to open by hand.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DesktopBridge::handInValues(const std::string& version) {
    HostCallbacks::sendIMEI(DeviceId::loadOrCreate(m_options.writableDir));
    HostCallbacks::sendSimCardKind("0");
    HostCallbacks::sendChannel("0");
    HostCallbacks::sendVersionInfo(version, "");
    // With serverOnDemand this sends "1" without a request, because the server may not be started
    // until getNetState runs. Otherwise it waits for a real check.
    HostCallbacks::sendNetWorkInfo(std::to_string(m_options.serverOnDemand ? 1 : askNetState()));
}
