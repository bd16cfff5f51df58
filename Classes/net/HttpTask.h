#pragma once
// One HTTP request of the server API (a GET, or a POST with a body of bytes): the URL, the
// body it collects, and whom to tell. A task
// belongs to whichever queue of the proxy holds it; between the queues only one thread at a
// time touches it, except `m_aborted`, which the main thread may set at any moment.
#include <json/json.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "kite/Ref.h"

namespace net {

enum RequestType {
    REQUEST_LOGIN_SERVER = 0,
};

/// The result callback: ok, the parsed reply, and the user pointer handed to sendRequest.
using SEL_HttpResponse = void (kite::Ref::*)(bool, Json::Value&, void*);

template <class T>
constexpr SEL_HttpResponse httpresponse_selector(void (T::*fn)(bool, Json::Value&, void*)) {
    return static_cast<SEL_HttpResponse>(fn);
}

class HttpTask : public kite::Ref {
public:
    HttpTask(std::string url, kite::Ref* target, SEL_HttpResponse callback, RequestType type,
             void* userData);
    ~HttpTask() override = default;
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    /// Performs the task; 0 on success, not 0 on failure.
    virtual int operate() = 0;

    bool isAborted() const { return m_aborted.load(std::memory_order_acquire); }
    void abort() { m_aborted.store(true, std::memory_order_release); }

    std::string m_url;
    std::string m_data;
    kite::Ref* m_target = nullptr;
    SEL_HttpResponse m_callback = nullptr;
    RequestType m_type = REQUEST_LOGIN_SERVER;
    std::atomic<bool> m_aborted{false};
    void* m_userData = nullptr;
    /// A POST's body (sent as bytes); `m_post` false makes a GET.
    std::string m_body;
    bool m_post = false;
    /// The HTTP status the transfer read (0 when none), for the main thread's log.
    long m_status = 0;
};

/// A transfer to the game server.
class TRequestData : public HttpTask {
public:
    /// The longest reply body taken; a longer one fails the transfer.
    static constexpr size_t kMaxBodyBytes = 1024 * 1024;
    static constexpr long kTimeoutSeconds = 10;

    using HttpTask::HttpTask;

    int operate() override;
    /// The body sink: appends size x count bytes to the task's `m_data`.
    static size_t writeData(char* data, size_t size, size_t count, void* userData);
    /// libcurl's progress hook: a task aborted meanwhile (its owner went, or the queue shuts
    /// down) stops its transfer at once instead of waiting for the server or the time-out.
    static int progress(void* task, long long, long long, long long, long long);
    /// The error text of the last transfer made on this thread ("" when it succeeded or the
    /// server answered with a status outside 2xx).
    static const char* lastError();
};

}  // namespace net
