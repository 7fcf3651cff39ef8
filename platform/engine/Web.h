#pragma once
// HTTP GET requests on libcurl. Transfers run without blocking and advance only in PollAll, which
// the frame loop calls once per frame, so a request's state is stable for the rest of the frame.
// Main thread only.

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class WebRequest {
public:
    // A body larger than this fails the request instead of filling memory.
    static constexpr std::size_t kMaxResponseBytes = 16u << 20;
    // Redirects followed per request, each to the server the request was sent to.
    static constexpr int kMaxRedirects = 5;
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTotalTimeoutMs = 30000;

    // A url starting with "/" is resolved against ServerAddress() when the request is sent.
    static std::shared_ptr<WebRequest> Get(const std::string& url);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    // Dropping an unfinished request aborts its transfer.
    ~WebRequest();

    // The largest body this request accepts (at most kMaxResponseBytes); a larger one fails it
    // with an error as soon as it passes the limit. Set before SendWebRequest.
    void SetMaxResponseBytes(std::size_t bytes);

    // Starts the transfer; a second call, or a call after Abort, does nothing. A redirect is
    // followed only to the same scheme, host and port; one elsewhere fails the request.
    void SendWebRequest();
    // Ends an unfinished request at once with the error "aborted"; a finished one keeps its result.
    void Abort();

    bool isDone() const { return done_; }
    // Empty until done; then set on a network failure or an HTTP status of 400 or more.
    const std::string& error() const { return error_; }
    // The response body, kept for error statuses too.
    const std::string& text() const { return text_; }
    // The HTTP status, 0 when none was received.
    long responseCode() const { return responseCode_; }

    // Advances every transfer without blocking and completes the finished ones.
    static void PollAll();

    // Base address for relative urls, e.g. "http://host"; empty by default.
    static void SetServerAddress(const std::string& address);
    static const std::string& ServerAddress();

    // Requests not yet destroyed, for tests that check nothing is left behind.
    static int LiveCount();

    // Percent-encodes everything but the unreserved characters A-Z a-z 0-9 - . _ ~
    static std::string EscapeURL(const std::string& text);

private:
    struct Transfer;
    friend struct WebRequestRegistry;

    explicit WebRequest(std::string url);
    void Finish(std::string error);
    void ReleaseTransfer();

    std::string url_;
    std::string text_;
    std::string error_;
    long responseCode_ = 0;
    bool sent_ = false;
    bool done_ = false;
    bool tooLarge_ = false;
    std::size_t maxResponseBytes_ = kMaxResponseBytes;
    int redirects_ = 0;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace engine
