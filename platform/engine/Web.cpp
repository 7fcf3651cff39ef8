/*
 * Runs HTTP GET requests in the background on one shared curl multi handle. SendWebRequest either
 * starts a transfer or defers a failure; PollAll has to be called regularly, as it moves the
 * transfers on, follows redirects and marks requests done. curl and the deferred list hold plain
 * pointers to requests, so the destructor and Abort withdraw them from both. The registry and the
 * live count have no lock, so sending, polling, aborting and destroying belong on one thread.
 */
#include "platform/engine/Web.h"

#include <curl/curl.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// curl writes into errorBuffer for as long as the easy handle lives, so the two share one heap
// object whose address stays put when its owner moves.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Shared curl state. It is created on first use and never destroyed, so a request that outlives
// static destruction order still finds it.
struct WebRequestRegistry {
    // Stays null when curl could not be set up; initError then holds the reason.
    CURLM* multi = nullptr;
    std::string initError;
    // Requests that end at the next poll without a transfer (no address, curl unavailable...).
    std::vector<std::pair<WebRequest*, std::string>> deferred;

    // Null until the first Get. The destructor, Abort and PollAll ask here, so that they do not
    // start curl merely to find nothing to do.
    static WebRequestRegistry*& Instance() {
        static WebRequestRegistry* instance = nullptr;
        return instance;
    }

    static WebRequestRegistry& Get() {
        // Function-local static initialisation makes curl_global_init run once, even if threads
        // race.
        static WebRequestRegistry* created = [] {
            auto* registry = new WebRequestRegistry;
            if (CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
                registry->initError = curl_easy_strerror(code);
            } else if ((registry->multi = curl_multi_init()) == nullptr) {
                registry->initError = "curl_multi_init failed";
            }
            Instance() = registry;
            return registry;
        }();
        return *created;
    }

    // Failures found while sending wait here for the next PollAll, so callers see them arrive the
    // same way as network errors.
    void Defer(WebRequest* request, std::string error) {
        deferred.emplace_back(request, std::move(error));
    }

    void Forget(WebRequest* request) {
        std::erase_if(deferred, [request](const auto& entry) { return entry.first == request; });
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        const size_t bytes = size * count;
        // A body of exactly the limit passes: with a limit of 10 and 8 bytes held, 2 more are
        // taken and 3 more are refused. Returning 0 for a non-empty chunk makes curl end the
        // transfer with a write error.
        if (request->text_.size() + bytes > request->maxResponseBytes_) {
            request->tooLarge_ = true;
            return 0;
        }
        try {
            request->text_.append(data, bytes);
        } catch (const std::bad_alloc&) {
            // An exception must not cross curl's C frames; a short count fails the transfer.
            request->tooLarge_ = true;
            return 0;
        }
        return bytes;
    }

    // Sends the request on to a redirect's target on the same server; true when it goes on.
    // `refused` says why a redirect is not followed.
    bool FollowRedirect(WebRequest* request, CURLcode result, std::string& refused) {
        CURL* easy = request->transfer_->easy;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (result != CURLE_OK || request->tooLarge_ || status < 300 || status > 399) return false;
        char* location = nullptr;
        char* current = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
        // Without a target, refused stays empty and Complete treats the 3xx reply as a success,
        // body included.
        if (location == nullptr) return false;  // nothing to follow: the reply as it came
        // The string belongs to curl, so it is copied before the handle is used again.
        const std::string target = location;
        if (current == nullptr || !SameServer(current, target)) {
            refused = "redirect to another server refused";
            return false;
        }
        // Counts before comparing, so exactly kMaxRedirects hops are followed and the next one is
        // refused.
        if (++request->redirects_ > WebRequest::kMaxRedirects) {
            refused = "too many redirects";
            return false;
        }
        // A finished handle stays in the multi handle until removed, and has to leave it before it
        // can be added for another run. The options set by SendWebRequest remain, so each hop has
        // the full time limits again.
        curl_multi_remove_handle(multi, easy);
        // Drops the redirect's own body, so that text_ and the size limit concern the final reply
        // only.
        request->text_.clear();
        curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
        if (CURLMcode code = curl_multi_add_handle(multi, easy); code != CURLM_OK) {
            refused = std::string("web requests unavailable: ") + curl_multi_strerror(code);
            return false;
        }
        return true;
    }

    // Scheme, host and port of two absolute addresses are the same.
    static bool SameServer(const std::string& a, const std::string& b) {
        struct Parts {
            std::string scheme, host, port;
        };
        const auto parse = [](const std::string& url, Parts& parts) {
            CURLU* handle = curl_url();
            if (handle == nullptr) return false;
            bool ok = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
            const auto part = [&](CURLUPart which, std::string& out, unsigned flags) {
                char* text = nullptr;
                if (curl_url_get(handle, which, &text, flags) != CURLUE_OK) return false;
                out = text;
                curl_free(text);
                // Scheme and host do not depend on case, so both are compared in lower case.
                for (char& c : out)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                return true;
            };
            // The default port is filled in, so an http address without a port matches one that
            // names port 80. A change from http to https still counts as another server.
            ok = ok && part(CURLUPART_SCHEME, parts.scheme, 0) &&
                 part(CURLUPART_HOST, parts.host, 0) &&
                 part(CURLUPART_PORT, parts.port, CURLU_DEFAULT_PORT);
            curl_url_cleanup(handle);
            return ok;
        };
        Parts pa, pb;
        return parse(a, pa) && parse(b, pb) && pa.scheme == pb.scheme && pa.host == pb.host &&
               pa.port == pb.port;
    }

    static void Complete(WebRequest* request, CURLcode result, const std::string& refused) {
        long status = 0;
        curl_easy_getinfo(request->transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
        request->responseCode_ = status;
        std::string error;
        // Tested first because the short count from Write also makes curl report a write error,
        // which would hide the real reason. A refused redirect likewise goes before the plain
        // status.
        if (request->tooLarge_) {
            error = "response larger than " + std::to_string(request->maxResponseBytes_) + " bytes";
        } else if (!refused.empty()) {
            error = refused;
        } else if (result != CURLE_OK) {
            const char* detail = request->transfer_->errorBuffer;
            error = std::string("network error: ") +
                    (detail[0] != '\0' ? detail : curl_easy_strerror(result));
        } else if (status >= 400) {
            error = "HTTP status " + std::to_string(status);
        }
        // Comes after the error text is built, since the detail lies in the transfer's buffer that
        // is freed here.
        request->ReleaseTransfer();
        request->Finish(std::move(error));
    }
};

namespace {

int& LiveRequests() {
    static int count = 0;
    return count;
}

std::string& ServerAddressSetting() {
    static std::string address;
    return address;
}

}  // namespace

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {
    ++LiveRequests();
}

WebRequest::~WebRequest() {
    --LiveRequests();
    // Without this and the Forget below, curl and the deferred list would keep pointers to a
    // destroyed request.
    ReleaseTransfer();
    if (WebRequestRegistry* registry = WebRequestRegistry::Instance()) registry->Forget(this);
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    return std::shared_ptr<WebRequest>(new WebRequest(url));
}

void WebRequest::SetMaxResponseBytes(std::size_t bytes) {
    // Callers can lower the limit but not raise it above kMaxResponseBytes.
    maxResponseBytes_ = std::min(bytes, kMaxResponseBytes);
}

void WebRequest::SendWebRequest() {
    // A request is good for one sending; repeated calls, or a call after Abort, do nothing.
    if (sent_ || done_) return;
    sent_ = true;
    WebRequestRegistry& registry = WebRequestRegistry::Get();

    std::string url = url_;
    // An address starting with a slash is a path on the configured server. Trailing slashes of the
    // base are dropped so that just one stands at the joint.
    if (!url.empty() && url.front() == '/') {
        std::string base = ServerAddress();
        if (base.empty()) {
            registry.Defer(this, "no server address set");
            return;
        }
        while (!base.empty() && base.back() == '/') base.pop_back();
        url = base + url;
    }
    if (registry.multi == nullptr) {
        registry.Defer(this, "web requests unavailable: " + registry.initError);
        return;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        registry.Defer(this, "web requests unavailable: curl_easy_init failed");
        return;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by PollAll, and only on the same server.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    // Timeouts must not use signals: the game has other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestRegistry::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Lets PollAll find the request again from the bare handle in curl's message.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);

    if (CURLMcode code = curl_multi_add_handle(registry.multi, easy); code != CURLM_OK) {
        // Transfer has no destructor of its own to free the handle, so it is freed by hand.
        curl_easy_cleanup(easy);
        registry.Defer(this, std::string("web requests unavailable: ") + curl_multi_strerror(code));
        return;
    }
    // Stored only once the handle has joined the multi handle; after an earlier failure transfer_
    // stays null and ReleaseTransfer has nothing to undo.
    transfer_ = std::move(transfer);
}

void WebRequest::Abort() {
    // A finished request keeps its result. Otherwise the request is done at once, without waiting
    // for PollAll, and partial text is discarded.
    if (done_) return;
    sent_ = true;
    ReleaseTransfer();
    if (WebRequestRegistry* registry = WebRequestRegistry::Instance()) registry->Forget(this);
    text_.clear();
    Finish("aborted");
}

void WebRequest::Finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
}

void WebRequest::ReleaseTransfer() {
    if (!transfer_) return;
    // Instance is set here, because a transfer exists only after SendWebRequest has called Get.
    // curl wants the handle removed from the multi handle before its cleanup.
    curl_multi_remove_handle(WebRequestRegistry::Instance()->multi, transfer_->easy);
    curl_easy_cleanup(transfer_->easy);
    transfer_.reset();
}

void WebRequest::PollAll() {
    WebRequestRegistry* registry = WebRequestRegistry::Instance();
    if (registry == nullptr) return;

    // Emptied before the multi check below, so failures are reported even when curl is
    // unavailable.
    auto deferred = std::exchange(registry->deferred, {});
    for (auto& [request, error] : deferred) request->Finish(std::move(error));

    if (registry->multi == nullptr) return;
    int running = 0;
    // Does what can be done without waiting and returns, so transfers progress only as often as
    // PollAll is called.
    curl_multi_perform(registry->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(registry->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        auto* request = reinterpret_cast<WebRequest*>(owner);
        // Copied now because the message does not survive removing its handle, which both
        // FollowRedirect and Complete may do.
        const CURLcode result = message->data.result;
        std::string refused;
        // A request sent on to a new target stays unfinished; its next message comes from a later
        // run of the same handle.
        if (registry->FollowRedirect(request, result, refused)) continue;
        WebRequestRegistry::Complete(request, result, refused);
    }
}

void WebRequest::SetServerAddress(const std::string& address) {
    ServerAddressSetting() = address;
}

const std::string& WebRequest::ServerAddress() {
    return ServerAddressSetting();
}

int WebRequest::LiveCount() {
    return LiveRequests();
}

std::string WebRequest::EscapeURL(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for those above 127. A space
    // (0x20) becomes %20. A slash is escaped too, so this suits single parts of an address, not a
    // whole one.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace engine
