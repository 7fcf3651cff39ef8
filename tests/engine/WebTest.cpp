/*
 * Exercises WebRequest end to end against an HTTP server that runs on a loopback port inside the
 * test process. The fixture starts that server once for the whole suite, and its handlers run on
 * the server's own threads while requests advance only as the test thread calls
 * WebRequest::PollAll. A test therefore sends a request, polls through one of the two helpers, and
 * then reads the status, text and error. The server address and the release flag outlive a single
 * test, so they are reset around each one.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Web.h"
#include "tests/support/LocalServers.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing_support::ClosedPort;

// Polls like the frame loop until the request is done; bounded in polls and in time.
bool PollUntilDone(const WebRequest& request, int maxPolls = 5000,
                   std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A request that is already done skips the loop and yields true without a poll. With the
    // defaults, the loop ends after 5000 polls or 5 seconds, whichever comes first.
    for (int i = 0; i < maxPolls && !request.isDone(); ++i) {
        if (std::chrono::steady_clock::now() > deadline) break;
        WebRequest::PollAll();
        if (!request.isDone()) std::this_thread::sleep_for(1ms);
    }
    // Asked again here because either bound can end the loop, so false means the request was still
    // unfinished.
    return request.isDone();
}

// Polls for the whole span whatever the requests do. Tests use it to get a request under way, or
// to give a late reply the chance to change a result that must stay put.
void PollFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        WebRequest::PollAll();
        std::this_thread::sleep_for(1ms);
    }
}

class WebTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loopback only, whatever proxy the environment names.
        ::setenv("no_proxy", "127.0.0.1", 1);
        server_ = std::make_unique<httplib::Server>();
        // Closing each connection after its reply lets the server stop without a keep-alive wait.
        server_->set_keep_alive_max_count(1);
        server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server_->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_->Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server broke", "text/plain");
        });
        server_->Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        // The same server under another name: its scheme, host or port differ.
        server_->Get("/away", [](const httplib::Request&, httplib::Response& res) {
            // The port is read when the handler runs, not when it is registered, so this route can
            // be set up before the port is known.
            res.set_redirect("http://localhost:" + std::to_string(port_) + "/hello");
        });
        server_->Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        server_->Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.path + "|" + req.get_param_value("code"), "text/plain");
        });
        server_->Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, the smallest body that must be refused.
            res.set_content(std::string(WebRequest::kMaxResponseBytes + 1, 'x'), "text/plain");
        });
        // Holds the reply until a test releases it (or briefly, so teardown never waits long).
        server_->Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            const auto end = std::chrono::steady_clock::now() + 2s;
            while (!release_ && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(2ms);
            }
            res.set_content("late", "text/plain");
        });
        // Binding comes before the thread starts, so the port is known here and a failed bind
        // stops the setup. The listening call blocks until the server is stopped, hence its own
        // thread.
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([] { server_->listen_after_bind(); });
        for (int i = 0; i < 1000 && !server_->is_running(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_->is_running());
    }

    static void TearDownTestSuite() {
        // Released before the stop, since a handler still waiting in /slow would otherwise hold up
        // the join until its two seconds ran out.
        release_ = true;
        server_->stop();
        // Setup can fail before the thread exists, and joining a thread that was never started
        // throws.
        if (thread_.joinable()) thread_.join();
        // Destroyed only after the join, because the thread's function uses the server until it
        // returns.
        server_.reset();
    }

    void SetUp() override {
        release_ = false;
        WebRequest::SetServerAddress("");
    }
    void TearDown() override {
        // Frees any /slow handler that the test left waiting, for example after an abort.
        release_ = true;
        WebRequest::SetServerAddress("");
    }

    static std::string Base() { return "http://127.0.0.1:" + std::to_string(port_); }

    static std::shared_ptr<WebRequest> Send(const std::string& url) {
        auto request = WebRequest::Get(url);
        request->SendWebRequest();
        return request;
    }

    static inline std::unique_ptr<httplib::Server> server_;
    static inline std::thread thread_;
    static inline int port_ = 0;
    // Atomic because the test thread writes it while handler threads read it.
    static inline std::atomic<bool> release_{false};
};

struct ResponseCase {
    const char* path;
    long status;
    const char* body;
    const char* errorPart;  // "" when no error is expected
};

TEST_F(WebTest, StatusBodyAndErrorFollowTheResponse) {
    // A followed redirect reports the final reply, so /moved gives 200. A refused or endless one
    // keeps the 302 with no body. The 404 and 500 replies set an error yet keep their text.
    const ResponseCase cases[] = {
        {"/hello", 200, "hello world", ""},
        {"/moved", 200, "hello world", ""},
        {"/away", 302, "", "redirect to another server refused"},
        {"/loop", 302, "", "too many redirects"},
        {"/missing", 404, "not here", "404"},
        {"/broken", 500, "server broke", "500"},
    };
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Send(Base() + c.path);
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->responseCode(), c.status);
        EXPECT_EQ(request->text(), c.body);
        if (c.errorPart[0] == '\0') {
            EXPECT_EQ(request->error(), "");
        } else {
            EXPECT_NE(request->error().find(c.errorPart), std::string::npos) << request->error();
        }
    }
}

TEST_F(WebTest, NetworkFailuresSetAnError) {
    const int closed = ClosedPort();
    ASSERT_GT(closed, 0);
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(closed) + "/hello",
        "file:///etc/hostname",
        "",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        auto request = Send(url);
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_NE(request->error(), "");
        EXPECT_EQ(request->responseCode(), 0);
        EXPECT_EQ(request->text(), "");
    }
}

TEST_F(WebTest, OversizedBodyFailsWithAClearError) {
    auto request = Send(Base() + "/big");
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_NE(request->error().find("response larger than"), std::string::npos) << request->error();
}

TEST_F(WebTest, ABodyPastTheRequestsOwnLimitFailsIt) {
    // The body "hello world" has 11 bytes, so a limit of 11 lets it through and 10 fails: the
    // limit itself is still allowed.
    for (const auto& [limit, error] :
         {std::pair<size_t, const char*>{11, ""}, {10, "response larger than 10 bytes"}}) {
        auto request = WebRequest::Get(Base() + "/hello");
        request->SetMaxResponseBytes(limit);
        request->SendWebRequest();
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->error(), error);
    }
}

TEST_F(WebTest, NothingCompletesOutsidePolling) {
    auto fast = Send(Base() + "/hello");
    auto slow = Send(Base() + "/slow");
    // Ample time for a loopback reply, yet with no poll in between the request must still look
    // untouched.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fast->isDone());
    EXPECT_EQ(fast->error(), "");

    ASSERT_TRUE(PollUntilDone(*fast));
    EXPECT_EQ(fast->text(), "hello world");
    // Its handler is still waiting for the flag, so this holds only while the fast request
    // finishes well within the handler's two seconds.
    EXPECT_FALSE(slow->isDone());
    EXPECT_EQ(slow->error(), "");
    EXPECT_EQ(slow->responseCode(), 0);

    release_ = true;
    ASSERT_TRUE(PollUntilDone(*slow));
    EXPECT_EQ(slow->error(), "");
    EXPECT_EQ(slow->text(), "late");
}

TEST_F(WebTest, RelativeUrlsUseTheServerAddress) {
    // With or without a trailing slash on the address, the server must see the path /echo, not
    // //echo.
    for (const std::string& base : {Base(), Base() + "/"}) {
        SCOPED_TRACE(base);
        WebRequest::SetServerAddress(base);
        EXPECT_EQ(WebRequest::ServerAddress(), base);
        auto request = Send("/echo?code=abc");
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->error(), "");
        EXPECT_EQ(request->text(), "/echo|abc");
    }
}

TEST_F(WebTest, RelativeUrlWithoutAddressFailsAtTheFirstPoll) {
    // SetUp cleared the address. Sending reports nothing by itself; the failure appears only in
    // the poll, like other outcomes.
    auto request = Send("/hello");
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->error(), "");
    WebRequest::PollAll();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "no server address set");
}

TEST_F(WebTest, EscapedCodeReachesTheServerUnchanged) {
    WebRequest::SetServerAddress(Base());
    // Holds characters that would change the query if sent raw: "&" would end the value after "a
    // b", "#" would start a fragment, and "+" would be decoded as a space. The last two bytes are
    // one UTF-8 character.
    const std::string code = "a b&c=d?e/f+g#h%i\xC3\xA9";
    auto request = Send("/echo?code=" + WebRequest::EscapeURL(code));
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "/echo|" + code);
}

TEST_F(WebTest, AbortEndsAnUnfinishedRequestForGood) {
    auto request = Send(Base() + "/slow");
    // Gets the request under way first, so that the abort meets one in progress.
    PollFor(30ms);
    ASSERT_FALSE(request->isDone());
    request->Abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");

    // The server now sends its reply. Neither that, further polling nor a second abort may alter
    // the aborted result.
    release_ = true;
    PollFor(100ms);
    request->Abort();
    EXPECT_EQ(request->error(), "aborted");
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(request->responseCode(), 0);

    // Aborting before sending is final too: the later send must not revive the request.
    auto unsent = WebRequest::Get(Base() + "/hello");
    unsent->Abort();
    unsent->SendWebRequest();
    PollFor(30ms);
    EXPECT_EQ(unsent->error(), "aborted");
}

TEST_F(WebTest, AbortAfterCompletionKeepsTheResult) {
    auto request = Send(Base() + "/missing");
    ASSERT_TRUE(PollUntilDone(*request));
    request->Abort();
    EXPECT_EQ(request->responseCode(), 404);
    EXPECT_EQ(request->text(), "not here");
    // The 404 has already set an error of its own, which a late abort must not replace.
    EXPECT_NE(request->error(), "aborted");
}

TEST_F(WebTest, DroppingUnfinishedRequestsLeavesOthersWorking) {
    auto dropped = Send(Base() + "/slow");
    auto deferred = Send("/hello");  // fails at the next poll: no address
    PollFor(20ms);
    dropped.reset();
    deferred.reset();
    auto fresh = Send(Base() + "/hello");
    ASSERT_TRUE(PollUntilDone(*fresh));
    EXPECT_EQ(fresh->text(), "hello world");
}

TEST(WebEscapeURL, EncodesAllButUnreservedCharacters) {
    // Escaping works byte by byte with uppercase hex digits, so the two-byte character C3 A9
    // becomes %C3%A9. The case with a zero byte passes its length, 3, because a plain literal
    // would end at that byte and leave only "a". The byte FF checks that high values still give
    // exactly two digits.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"&=?/+#%:@!*'()", "%26%3D%3F%2F%2B%23%25%3A%40%21%2A%27%28%29"},
        {"\xC3\xA9", "%C3%A9"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x7F\xFF", "%7F%FF"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(WebRequest::EscapeURL(text), escaped) << text;
    }
}

}  // namespace
}  // namespace engine
