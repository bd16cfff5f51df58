#include "net/HttpTask.h"

#include <curl/curl.h>

#include <cstdio>
#include <utility>

namespace net {

namespace {
// One error buffer per thread: the single worker makes every transfer, and a test that
// calls operate() on its own thread keeps its own.
thread_local char t_errorBuffer[CURL_ERROR_SIZE] = {};

int xferInfo(void* task, curl_off_t total, curl_off_t now, curl_off_t upTotal, curl_off_t up) {
    return TRequestData::progress(task, total, now, upTotal, up);
}
}  // namespace

HttpTask::HttpTask(std::string url, kite::Ref* target, SEL_HttpResponse callback, RequestType type,
                   void* userData)
    : m_url(std::move(url)),
      m_target(target),
      m_callback(callback),
      m_type(type),
      m_userData(userData) {}

size_t TRequestData::writeData(char* data, size_t size, size_t count, void* userData) {
    auto* body = static_cast<std::string*>(userData);
    const size_t bytes = size * count;
    // Taking less than offered makes libcurl stop the transfer with a write error.
    if (bytes > kMaxBodyBytes - body->size())
        return 0;
    body->append(data, bytes);
    return bytes;
}

int TRequestData::progress(void* task, long long, long long, long long, long long) {
    return static_cast<const TRequestData*>(task)->isAborted() ? 1 : 0;
}

const char* TRequestData::lastError() {
    return t_errorBuffer;
}

int TRequestData::operate() {
    t_errorBuffer[0] = '\0';
    m_status = 0;
    CURL* curl = curl_easy_init();
    if (!curl)
        return 1;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t_errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TRequestData::writeData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m_data);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
    // A base URL naming another scheme (file, ftp, ...) must not be read as a reply.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &xferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_slist* headers = nullptr;
    if (m_post) {
        // Bytes as they are, sent at once: no form encoding and no wait for a "100 Continue".
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_body.data());
    }
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    const CURLcode info = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    m_status = info == CURLE_OK ? status : 0;
    if (result != CURLE_OK && t_errorBuffer[0] == '\0') {
        // Some failures leave the buffer empty; the code's text still says what happened.
        std::snprintf(t_errorBuffer, sizeof t_errorBuffer, "%s", curl_easy_strerror(result));
    }
    const bool ok = result == CURLE_OK && info == CURLE_OK && status >= 200 && status <= 299;
    return ok ? 0 : 1;
}

}  // namespace net
