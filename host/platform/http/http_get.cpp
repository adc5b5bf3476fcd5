/*
 * Runs a blocking GET through libcurl and turns its callbacks into the caller's status and body
 * handlers. A Transfer on the stack links httpGet with the write callback and records whether the
 * status was handed over and whether a handler asked to stop. After the perform call, those flags
 * decide between a plain status, a request error and a body error. httpGetText takes the same path
 * and collects the pieces in a string.
 */
#include "platform/http/http_get.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "common/quit_signal.h"
#include "platform/http/extra_trust.h"

#include <memory>
#include <mutex>

namespace braxo {

namespace {

constexpr long kMaxRedirects = 10;
constexpr long kReceiveBufferBytes = 512 * 1024;

void initializeCurlOnce()
{
    // Transfers may start on several threads at once; call_once lets one initialize libcurl while
    // the others wait.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct Transfer {
    CURL* handle = nullptr;
    const HttpGetHandlers* handlers = nullptr;
    bool statusDelivered = false;
    bool stoppedByHandler = false;
    int status = 0;

    // Records the status even when the handler refuses it, so httpGet can still return it. A
    // missing handler counts as consent.
    bool deliverStatus()
    {
        statusDelivered = true;
        long code = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
        status = static_cast<int>(code);
        return !handlers->onStatus || handlers->onStatus(status);
    }
};

// Adds the extra trusted certificates to the connection's trust store, next to the system's.
CURLcode addExtraTrust(CURL*, void* sslContext, void* pemText)
{
    const auto& pem = *static_cast<const std::string*>(pemText);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!input)
        return CURLE_OUT_OF_MEMORY;
    // The text may hold several certificates. The read gives null when no further one can be read,
    // which ends the loop. The store takes its own reference, so the local one is freed.
    while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, certificate);
        X509_free(certificate);
    }
    BIO_free(input);
    return CURLE_OK;
}

// libcurl does not pass on the bodies of redirects it follows, so the first call here belongs to
// the final response and the status goes out just before its bytes.
size_t receive(char* data, size_t size, size_t count, void* userData)
{
    auto& transfer = *static_cast<Transfer*>(userData);
    const size_t bytes = size * count;
    if (!transfer.statusDelivered && !transfer.deliverStatus()) {
        transfer.stoppedByHandler = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (transfer.handlers->onData && !transfer.handlers->onData(std::span<const char>(data, bytes))) {
        transfer.stoppedByHandler = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

// Called about once a second even while nothing arrives: a quit ends the transfer.
int stopOnQuit(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return quitAnnounced() ? 1 : 0;
}

}  // namespace

Result<int> httpGet(const std::string& url, const HttpGetHandlers& handlers, const HttpTimeouts& timeouts)
{
    initializeCurlOnce();
    std::unique_ptr<CURL, CurlEasyDeleter> handle(curl_easy_init());
    if (!handle)
        return Error{"error sending request for url (" + url + "): the HTTP client could not be created"};
    Transfer transfer{handle.get(), &handlers};
    // Zero-filled, so an empty first character later means libcurl left no text and
    // curl_easy_strerror has to supply it.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts.connect.count()));
    // Less than one byte per second for the stall period ends the transfer; a slow one that keeps
    // moving goes on.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.stall.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(timeouts.total.count()));
    // libcurl calls the progress function only when this option is 0, so the quit check depends on
    // it.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, stopOnQuit);
    // The callback receives a pointer to the stored string itself, so that text must not be
    // replaced while the transfer runs.
    if (const std::string& pem = extraTrustedCertificates(); !pem.empty()) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addExtraTrust);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(&pem));
    }

    if (quitAnnounced())
        return Error{"error sending request for url (" + url + "): the application is quitting"};
    const CURLcode code = curl_easy_perform(h);
    // Comes before the check of `code`, because a stop by a handler also makes curl_easy_perform
    // fail.
    if (transfer.stoppedByHandler)
        return transfer.status;
    if (code != CURLE_OK) {
        const std::string detail = code == CURLE_ABORTED_BY_CALLBACK ? std::string("the application is quitting")
            : errorText[0]                                            ? std::string(errorText)
                                                                      : std::string(curl_easy_strerror(code));
        // The status is delivered with the first body bytes, so a failure before them is worded as
        // a request error.
        if (transfer.statusDelivered)
            return Error{"error reading response body from url (" + url + "): " + detail};
        return Error{"error sending request for url (" + url + "): " + detail};
    }
    // A response without a body (204, or an empty 200) reaches the status handler here.
    if (!transfer.statusDelivered)
        (void)transfer.deliverStatus();
    return transfer.status;
}

Result<HttpTextResponse> httpGetText(const std::string& url)
{
    std::string body;
    HttpGetHandlers handlers;
    handlers.onData = [&body](std::span<const char> chunk) {
        body.append(chunk.data(), chunk.size());
        return true;
    };
    HttpTimeouts timeouts;
    // Replaces the default of zero, which would set no overall limit.
    timeouts.total = std::chrono::seconds(60);
    auto status = httpGet(url, handlers, timeouts);
    if (!status)
        return status.error();
    return HttpTextResponse{status.value(), std::move(body)};
}

}  // namespace braxo
