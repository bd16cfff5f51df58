#pragma once
// The HTTP task queue: requests go into one queue, a single worker thread performs them one
// at a time with a pause of one second after each pass, and a dispatcher that runs on the
// main thread every frame hands the parsed replies back to their targets. Each of the three
// queues has its own mutex, held only for one push, pop or walk.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "ans/Singleton.h"
#include "ans/TaskPool.h"
#include "kite/Ref.h"
#include "net/HttpTask.h"

namespace net {

/// Sees each request as it is made and each reply as it is handed to its target (a replay
/// records them there, or checks a playback's requests against them).
class ReplyTap {
public:
    virtual ~ReplyTap() = default;
    virtual void onRequest(const kite::Ref* target, SEL_HttpResponse callback) = 0;
    /// Before the callback; `body` is the reply (the error text when the transfer failed).
    virtual void onReply(const kite::Ref* target, SEL_HttpResponse callback, bool transferred,
                         const std::string& body) = 0;
};

class HttpProxy : public ans::Singleton<HttpProxy, kite::Ref> {
public:
    /// The server base URL (ServerAddress's, not a copy); its path ends in "/v1/user/".
    static const std::string& LOGINSERVER_URL;
    /// Between query parameters.
    static const std::string DATA_SPLITTER;
    /// The worker's pause after each pass.
    static constexpr int kPassPauseMicros = 1000000;

    HttpProxy();
    ~HttpProxy() override;
    HttpProxy(const HttpProxy&) = delete;
    HttpProxy& operator=(const HttpProxy&) = delete;

    /// Starts the worker (and libcurl) unless it runs already.
    void run();
    /// Stops the worker: wakes it from its pause, waits for its current transfer, then
    /// releases libcurl. Queued tasks stay queued.
    void stop();
    bool isRunning() const { return m_running.load(); }

    /// Queues a GET of base URL + endpoint + the parameters as "k=v" joined by "&", in the
    /// map's key order. The values go on the wire as given: the caller encodes them.
    /// `userData` is the endpoint text (e.g. "login?"). Does nothing when target is null.
    int sendRequest(RequestType type, kite::Ref* target, SEL_HttpResponse callback,
                    const std::map<std::string, std::string>& params, void* userData);
    /// The same with a ready query string.
    int sendRequest(RequestType type, kite::Ref* target, SEL_HttpResponse callback,
                    const std::string& query, void* userData);
    /// Queues a POST of `body` (bytes, sent as they are) to base URL + endpoint + the
    /// parameters, built as for a GET. It waits its turn in the same queue as the GETs.
    int sendPost(kite::Ref* target, SEL_HttpResponse callback,
                 const std::map<std::string, std::string>& params, std::string body,
                 void* userData);
    /// Marks every queued task of the target, in all three queues, as aborted.
    void abortRequest(kite::Ref* target);
    /// Delivers at most one finished and one failed task (scheduled every frame).
    void dispatch(float dt);
    /// The worker thread's body; `proxy` is the HttpProxy.
    static void* asyncRequest(void* proxy);

    /// Queue lengths (tests and the benchmark).
    size_t pendingRequests() const { return m_requestPool.size(); }
    size_t pendingReplies() const { return m_donePool.size() + m_errorPool.size(); }
    /// True while any task is queued, being transferred or waiting for delivery (main thread).
    /// The order of the looks follows a task's way, so one on the move is never missed.
    bool isBusy() const {
        return pendingRequests() > 0 || m_inFlight.load() || pendingReplies() > 0;
    }

    /// The one tap (not owned; null: none); it may be set before the proxy is made.
    static void setReplyTap(ReplyTap* tap) { s_tap = tap; }
    /// While scripted, nothing leaves the process: a request (GET or POST) is dropped once the
    /// tap has seen it, and dispatch hands over the replies given to `script`, all of them in
    /// order, in place of the worker's (which wait). A replay plays a run's replies back so.
    void setScripted(bool scripted);
    bool isScripted() const { return m_scripted; }
    /// A reply for the next dispatch, delivered as a transfer that ended so would be.
    void script(kite::Ref* target, SEL_HttpResponse callback, void* userData, bool transferred,
                std::string body);

    /// True when the URL's scheme is http or https and its path ends in "/v1/user/".
    static bool isUsableBaseUrl(const std::string& url);
    /// Parses a reply body; false (and whatever the reader left) for a body that is not JSON
    /// or nests too deep. Never throws.
    static bool parseReply(const std::string& body, Json::Value& value);

private:
    void workerLoop();
    void stopWorker();
    void releaseCurl();
    void deliver(HttpTask* task, bool transferred);
    static void deleteAll(ans::TaskPool<HttpTask>& pool);

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_inFlight{false};
    // The task the worker is transferring, so that an abort reaches it too. Set together with
    // its pop and cleared after it reached the done or error queue, under this mutex.
    std::mutex m_currentMutex;
    HttpTask* m_current = nullptr;
    ans::TaskPool<HttpTask> m_requestPool;
    ans::TaskPool<HttpTask> m_errorPool;
    ans::TaskPool<HttpTask> m_donePool;
    std::thread m_worker;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    bool m_curlReady = false;
    inline static ReplyTap* s_tap = nullptr;
    bool m_scripted = false;
    /// The replies scripted for the next dispatch, with whether their transfer succeeded.
    std::deque<std::pair<HttpTask*, bool>> m_script;
};

}  // namespace net
