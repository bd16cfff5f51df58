#include "net/HttpProxy.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <vector>

#include "ans/AnsString.h"
#include "host/ServerAddress.h"
#include "kite/Director.h"
#include "kite/Log.h"
#include "kite/Scheduler.h"

namespace net {

const std::string& HttpProxy::LOGINSERVER_URL = ServerAddress::get();
const std::string HttpProxy::DATA_SPLITTER = "&";

namespace {

const char* endpointOf(void* userData) {
    return userData ? static_cast<const char*>(userData) : "";
}

}  // namespace

bool HttpProxy::parseReply(const std::string& body, Json::Value& value) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    builder["stackLimit"] = 256;
    // A body is one JSON value: anything but white space after it makes a failed reply.
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(body.data(), body.data() + body.size(), &value, &errors);
    } catch (const std::exception&) {
        value = Json::Value();
        return false;
    }
}

HttpProxy::HttpProxy() {
    // The host sets the address before launch; the proxy is made at launch.
    if (!isUsableBaseUrl(LOGINSERVER_URL))
        KITE_ERROR(
            "net: the server base URL must be http(s) and end in /v1/user/; online play "
            "will fail");
    kite::Director::getInstance()->getScheduler()->schedule(kite::sel(&HttpProxy::dispatch), this,
                                                            0, false);
}

HttpProxy::~HttpProxy() {
    kite::Director::getInstance()->getScheduler()->unschedule(kite::sel(&HttpProxy::dispatch),
                                                              this);
    setScripted(false);
    stopWorker();
    deleteAll(m_requestPool);
    deleteAll(m_donePool);
    deleteAll(m_errorPool);
    releaseCurl();
}

bool HttpProxy::isUsableBaseUrl(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    const std::string tail = "/v1/user/";
    const bool path = url.size() >= tail.size() &&
                      url.compare(url.size() - tail.size(), tail.size(), tail) == 0 &&
                      url.find_first_of("?#") == std::string::npos;
    return scheme && path;
}

void HttpProxy::deleteAll(ans::TaskPool<HttpTask>& pool) {
    while (HttpTask* task = pool.popTask())
        task->release();
}

void HttpProxy::run() {
    if (m_running.load())
        return;
    if (m_worker.joinable())
        m_worker.join();
    if (!m_curlReady) {
        curl_global_init(CURL_GLOBAL_ALL);
        m_curlReady = true;
    }
    m_running.store(true);
    m_worker = std::thread([this] { asyncRequest(this); });
}

void HttpProxy::stop() {
    stopWorker();
    releaseCurl();
}

void HttpProxy::stopWorker() {
    {
        // Under the pause's lock, so the worker cannot miss the wake-up between its look at
        // the flag and its wait.
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_running.store(false);
    }
    {
        // A transfer in progress stops at its next progress call: quitting never waits for a
        // server that does not answer.
        std::lock_guard<std::mutex> lock(m_currentMutex);
        if (m_current)
            m_current->abort();
    }
    m_pauseWake.notify_all();
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void HttpProxy::releaseCurl() {
    if (m_curlReady) {
        curl_global_cleanup();
        m_curlReady = false;
    }
}

namespace {

std::string joinQuery(const std::map<std::string, std::string>& params) {
    std::vector<std::string> pairs;
    pairs.reserve(params.size());
    for (const auto& [key, value] : params)
        pairs.push_back(key + "=" + value);
    return ans::AnsString::join(HttpProxy::DATA_SPLITTER, pairs.begin(), pairs.end());
}

}  // namespace

int HttpProxy::sendRequest(RequestType type, kite::Ref* target, SEL_HttpResponse callback,
                           const std::map<std::string, std::string>& params, void* userData) {
    if (!target)
        return 0;
    return sendRequest(type, target, callback, joinQuery(params), userData);
}

int HttpProxy::sendPost(kite::Ref* target, SEL_HttpResponse callback,
                        const std::map<std::string, std::string>& params, std::string body,
                        void* userData) {
    if (!target)
        return 0;
    if (s_tap)
        s_tap->onRequest(target, callback);
    if (m_scripted)
        return 0;
    const std::string url = LOGINSERVER_URL + endpointOf(userData) + joinQuery(params);
    auto* task = new TRequestData(url, target, callback, REQUEST_LOGIN_SERVER, userData);
    task->m_body = std::move(body);
    task->m_post = true;
    m_requestPool.pushTask(task);
    return 0;
}

int HttpProxy::sendRequest(RequestType type, kite::Ref* target, SEL_HttpResponse callback,
                           const std::string& query, void* userData) {
    if (type != REQUEST_LOGIN_SERVER) {
        // The source location in this text is deliberate: the report reads the same as it
        // always has, so whatever matches it in the logs keeps matching.
        KITE_ERROR(
            "Assertion failed: the first argument must be RequestType. (sendRequest, "
            "Classes/net/HttpProxy, line 248)");
        return 0;
    }
    if (s_tap)
        s_tap->onRequest(target, callback);
    if (m_scripted)
        return 0;
    const std::string url = LOGINSERVER_URL + endpointOf(userData) + query;
    m_requestPool.pushTask(new TRequestData(url, target, callback, type, userData));
    return 0;
}

void HttpProxy::setScripted(bool scripted) {
    m_scripted = scripted;
    if (!scripted) {
        for (auto& [task, transferred] : m_script)
            task->release();
        m_script.clear();
    }
}

void HttpProxy::script(kite::Ref* target, SEL_HttpResponse callback, void* userData,
                       bool transferred, std::string body) {
    // Never performed: it only carries the body to deliver.
    auto* task = new TRequestData("", target, callback, REQUEST_LOGIN_SERVER, userData);
    task->m_data = std::move(body);
    m_script.emplace_back(task, transferred);
}

void HttpProxy::abortRequest(kite::Ref* target) {
    const auto mark = [target](HttpTask* task) {
        if (task->m_target == target)
            task->abort();
    };
    m_requestPool.foreachFunc(mark);
    {
        // A task under transfer is aborted too: its reply is then dropped, not called back.
        std::lock_guard<std::mutex> lock(m_currentMutex);
        if (m_current)
            mark(m_current);
    }
    m_donePool.foreachFunc(mark);
    m_errorPool.foreachFunc(mark);
}

void* HttpProxy::asyncRequest(void* proxy) {
    static_cast<HttpProxy*>(proxy)->workerLoop();
    return nullptr;
}

void HttpProxy::workerLoop() {
    while (m_running.load()) {
        // Marked before the pop, so that a watcher never sees the task in no place at all.
        m_inFlight.store(true);
        HttpTask* task = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_currentMutex);
            task = m_requestPool.popTask();
            if (task && task->isAborted()) {
                task->release();
                task = nullptr;
            }
            m_current = task;
        }
        if (task) {
            const bool transferred = task->operate() == 0;
            if (!transferred)
                task->m_data = TRequestData::lastError();
            // Queued and cleared in one step: an abort that walks the places in the order a task
            // moves through them (requests, current, done, error) never misses it, and never
            // sees as current a task the main thread has already delivered and freed.
            std::lock_guard<std::mutex> lock(m_currentMutex);
            (transferred ? m_donePool : m_errorPool).pushTask(task);
            m_current = nullptr;
        }
        m_inFlight.store(false);
        std::unique_lock<std::mutex> lock(m_pauseMutex);
        m_pauseWake.wait_for(lock, std::chrono::microseconds(kPassPauseMicros),
                             [this] { return !m_running.load(); });
    }
}

void HttpProxy::deliver(HttpTask* task, bool transferred) {
    if (!transferred) {
        // The endpoint only: the URL carries the token and the device id.
        if (task->m_status != 0)
            KITE_WARN("net: %s answered HTTP %ld", endpointOf(task->m_userData), task->m_status);
        else
            KITE_WARN("net: %s failed: %s", endpointOf(task->m_userData), task->m_data.c_str());
    }
    if (!task->isAborted() && task->m_target && task->m_callback) {
        if (s_tap)
            s_tap->onReply(task->m_target, task->m_callback, transferred, task->m_data);
        Json::Value reply;
        const bool parsed = parseReply(task->m_data, reply);
        const bool ok = transferred && parsed;
        kite::Ref* target = task->m_target;
        const SEL_HttpResponse callback = task->m_callback;
        (target->*callback)(ok, reply, task->m_userData);
    }
    task->release();
}

void HttpProxy::dispatch(float) {
    if (m_scripted) {
        std::deque<std::pair<HttpTask*, bool>> due;
        due.swap(m_script);
        for (auto& [task, transferred] : due)
            deliver(task, transferred);
        return;
    }
    if (HttpTask* task = m_donePool.popTask())
        deliver(task, true);
    if (HttpTask* task = m_errorPool.popTask())
        deliver(task, false);
}

}  // namespace net
