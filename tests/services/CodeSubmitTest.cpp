#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "services/CodeSubmit.h"
#include "tests/services/ServicesFixture.h"

using engine::Engine;
using engine::WebRequest;

namespace {

constexpr char kCode[] = "/ios/tundrak.php";

// The fixture scene: the enter-code dialog in the dialog host, and the gift codes on an object
// of their own.
class CodeSubmitTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        LoadFixture("services");
        submit = engine::GameObject::Find("Services")->GetComponent<CodeSubmit>();
        ASSERT_TRUE(submit && submit->field && submit->response && Dialogs::instance);
        // The news flag of the same scene has asked and been refused by now.
        ASSERT_TRUE(Settle());
    }
    // Returns without waiting, so a test can look at the state while the request is still under
    // way.
    void Submit(const std::string& code) {
        submit->field->SetText(code);
        submit->ClickSubmit();
    }
    std::string Response() const { return submit->response->text; }
    // Belongs to the scene, so Submit and Response must not be used once its object is destroyed.
    CodeSubmit* submit = nullptr;
};

TEST_F(CodeSubmitTest, TheReplyGrantsGoldOrMoney) {
    struct Case {
        const char* reply;
        int gold, money;
        const char* response;
    };
    const Case cases[] = {
        {"gold:250", 250, 0, "APPLIED 250 GOLD"},
        {"GOLD:250", 250, 0, "APPLIED 250 GOLD"},
        {"money:5000", 0, 5000, "APPLIED 5000 MONEY"},
        {"Money: 5000\n", 0, 5000, "APPLIED 5000 MONEY"},
        {"money:-300", 0, -300, "APPLIED -300 MONEY"},
        {"money:+40", 0, 40, "APPLIED 40 MONEY"},
        {"money:+-40", 0, 0, "APPLIED 0 MONEY"},  // one sign only
        {"gold:-+40", 0, 0, "APPLIED 0 GOLD"},
        {"money:++40", 0, 0, "APPLIED 0 MONEY"},
        {"money:7 gold:5", 5, 0, "APPLIED 5 GOLD"},  // the gold tag wins
        {"gold:1gold:2", 1, 0, "APPLIED 1 GOLD"},    // up to the next tag
        {"gold:abc", 0, 0, "APPLIED 0 GOLD"},
        {"gold:", 0, 0, "APPLIED 0 GOLD"},
        {"gold:12abc", 0, 0, "APPLIED 0 GOLD"},
        {"money:99999999999", 0, 0, "APPLIED 0 MONEY"},
        {"gold 250", 0, 0, "INVALID CODE"},
        {"", 0, 0, "INVALID CODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        SaveSystem::AddGold(100, true);
        SaveSystem::AddMoney(1000, true);
        server.Answer(kCode, 200, c.reply);
        Submit("CODE");
        EXPECT_EQ(Response(), "");  // cleared while the server decides
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Response(), c.response);
        EXPECT_EQ(SaveSystem::GetCurrentGold(), 100 + c.gold);
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), 1000 + c.money);
    }
}

TEST_F(CodeSubmitTest, AFailedRequestCreditsNothing) {
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        // The body would grant 250 gold if it were read, so a balance of 0 shows that a failed
        // request's reply is ignored.
        Fail(failure, kCode, "gold:250");
        Submit("CODE");
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Response(), "ERROR. TRY AGAIN.");
        EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    }
}

// A reply as long as the network allows at all (a few bytes under its 16 MB cap) is refused as
// soon as it passes what a gift code's reply can be, without being read into memory: nothing
// is credited, whatever it holds.
TEST_F(CodeSubmitTest, AnOverlongReplyIsAnErrorAndCreditsNothing) {
    const std::string padding(WebRequest::kMaxResponseBytes - 64, ' ');
    for (const std::string& reply : {"gold:250" + padding, padding + "money:5000",
                                     "gold:1" + std::string(CodeSubmit::kMaxReplyBytes, '0')}) {
        SCOPED_TRACE(reply.size());
        server.Answer(kCode, 200, reply);
        Submit("CODE");
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Response(), "ERROR. TRY AGAIN.");
        EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0);
    }
    // The longest reply that is read.
    server.Answer(kCode, 200, "gold:7" + std::string(CodeSubmit::kMaxReplyBytes - 6, ' '));
    Submit("CODE");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 7);
}

// Only the configured server grants: a redirect elsewhere fails the request, one to another
// path of the same server is followed.
TEST_F(CodeSubmitTest, ARedirectOffTheServerIsRefusedAndOneOnItFollowed) {
    testing_support::GameServer elsewhere;
    ASSERT_TRUE(elsewhere.running());
    elsewhere.Answer(kCode, 200, "gold:250");
    server.Redirect(kCode, elsewhere.base() + "/ios/tundrak.php?code=CODE");
    Submit("CODE");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Response(), "ERROR. TRY AGAIN.");
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    EXPECT_TRUE(elsewhere.targets().empty());

    server.Redirect(kCode, "/granted");
    server.Answer("/granted", 200, "gold:30");
    Submit("CODE");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Response(), "APPLIED 30 GOLD");
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 30);
}

TEST_F(CodeSubmitTest, AGrantIsAddedWithinTheBalanceRange) {
    // Ten below the top, so adding 500 has to stop at INT_MAX instead of wrapping round; the gold
    // half does the same at INT_MIN.
    SaveSystem::AddMoney(INT_MAX - 10, true);
    server.Answer(kCode, 200, "money:500");
    Submit("CODE");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), INT_MAX);
    SaveSystem::AddGold(INT_MIN + 10, true);
    server.Answer(kCode, 200, "gold:-500");
    Submit("CODE");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SaveSystem::GetCurrentGold(), INT_MIN);
}

TEST_F(CodeSubmitTest, TheCodeReachesTheServerExactlyAsTyped) {
    // Holds the characters that have a meaning in a query, spaces at both ends and two letters of
    // two UTF-8 bytes each.
    const std::string code = " a&b=c#d e?f+g%h/\xC3\xA9\xC3\xA7 ";
    server.Answer(kCode, 200, "money:1");
    Submit(code);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(server.codes().size(), 2u);  // after the news flag's request
    EXPECT_EQ(server.codes()[1], code);
    EXPECT_EQ(server.targets()[1],
              "/ios/tundrak.php?code=%20a%26b%3Dc%23d%20e%3Ff%2Bg%25h%2F%C3%A9%C3%A7%20");
}

TEST_F(CodeSubmitTest, AnEmptyFieldSendsNothing) {
    Submit("");
    // Gives a request time to arrive, so that one sent late would still be counted.
    RunFor(10, std::chrono::milliseconds(50));
    EXPECT_EQ(server.targets().size(), 1u);  // the news flag's alone
    // The scene's own text is still there; a submit that sends a request clears it.
    EXPECT_EQ(Response(), "before");
}

TEST_F(CodeSubmitTest, ClosingTheDialogKeepsTheRequest) {
    Dialogs::instance->ShowCodeDialog();
    server.Answer(kCode, 200, "gold:250");
    // The reply is held back so that the dialog closes while the request is still open.
    server.Hold();
    Submit("CODE");
    RunFor(5, std::chrono::milliseconds(50));
    submit->ClickClose();
    Engine::Step();
    EXPECT_FALSE(engine::GameObject::Find("EnterCode"));
    server.Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 250);
    EXPECT_EQ(Response(), "APPLIED 250 GOLD");
}

TEST_F(CodeSubmitTest, EachSubmitHasItsOwnRequest) {
    server.Answer(kCode, 200, "gold:5");
    Submit("ONE");
    Submit("TWO");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.codes().size(), 3u);
    // Both replies count, 5 + 5: the second submit does not cancel the first.
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 10);
}

TEST_F(CodeSubmitTest, TheRequestEndsWithItsObject) {
    // Accepts the connection but does not answer, which keeps the request open until its object
    // goes.
    testing_support::StallServer silent;
    UseServer(silent.base());
    Submit("CODE");
    ASSERT_TRUE(RunUntil([&] { return silent.accepted() == 1; }));
    engine::Destroy(submit->gameObject());
    Engine::Step();
    EXPECT_EQ(WebRequest::LiveCount(), 0);
    // The server notices the closed connection in its own time, so this waits for it.
    EXPECT_TRUE(RunUntil([&] { return silent.closedByClient() == 1; }));
}

}  // namespace
