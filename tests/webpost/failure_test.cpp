// Requests that cannot be sent: the event or the dialog, with the library's
// code and text; nothing waits forever.
#include "library_text.h"
#include "post_fixture.h"

#include "platform/win/kernel.h"
#include "platform/win/wininet.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Cases gives both the bound-event test and the unbound-event test the same three failures, each
// with the library code it must produce.
class FailureTest : public PostTest {
protected:
    // Each case routes the post its own way.
    struct Case {
        const char* name;
        DWORD code;
        // Each run makes one post that must fail; any routing it sets up lasts only while the
        // lambda runs.
        std::function<void()> run;
    };

    std::vector<Case> Cases()
    {
        return {
            {"unresolvable host", ERROR_INTERNET_NAME_NOT_RESOLVED,
             [this] {
                 // Scoped to the lambda, so the fixture's proxy route is back in effect for later
                 // cases.
                 testsupport::NoProxy direct;
                 post->SetServer(testsupport::kUnresolvableHost);
                 EXPECT_FALSE(post->Post());
             }},
            {"refused connection", ERROR_INTERNET_CANNOT_CONNECT,
             [this] {
                 // The refused route also ends with the lambda, so the next case reaches the
                 // loopback server again.
                 testsupport::ProxyRoute refused(testsupport::RefusedPort());
                 EXPECT_FALSE(post->Post());
             }},
            {"header line too long", ERROR_HTTP_INVALID_SERVER_RESPONSE,
             [this] {
                 // Queues a reply whose header line is 200000 bytes long, which the library
                 // rejects with the invalid-server-response code.
                 server.QueueReply(testsupport::Reply().Send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(200000, 'x')
                                                             + "\r\n\r\nbody"));
                 EXPECT_FALSE(post->Post());
             }},
        };
    }
};

TEST_F(FailureTest, BoundEventGetsCodeAndLibraryText)
{
    BindOnError();
    AddField("a", "b");
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so every case must produce exactly one report of its own.
        recorder.errors.clear();
        c.run();
        ASSERT_EQ(recorder.errors.size(), 1u);
        EXPECT_EQ(recorder.errors[0].sender, post.get());
        // The library code is a DWORD and the event carries an Integer, so the code is cast before
        // comparing.
        EXPECT_EQ(recorder.errors[0].code, static_cast<Integer>(c.code));
        // The message table's text, its closing line break kept.
        EXPECT_EQ(recorder.errors[0].text, LibraryText(c.code));
        EXPECT_TRUE(recorder.errors[0].text.ends_with("\r\n"));
        // A failed post leaves Response empty.
        EXPECT_EQ(SavedResponse(), "");
    }
    // While the event is bound, none of the three failures opens a dialog.
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(FailureTest, UnboundEventShowsTheErrorDialog)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        c.run();
        // Without a handler, each failure gives exactly one error dialog with a single button.
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].kind, TDialogRecord::Kind::MessageDlg);
        EXPECT_EQ(dialogs[0].type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs[0].text.bytes(), LibraryText(c.code));
        EXPECT_EQ(dialogs[0].buttons.size(), 1u);
    }
}

TEST_F(FailureTest, SilentServerEndsInBoundedTime)
{
    DWORD idleMs = 800;
    // Set on a null handle, so the 800 ms receive time-out applies to the whole process; it is set
    // back to 30000 at the end.
    ASSERT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &idleMs, sizeof idleMs));
    BindOnError();
    struct Case {
        const char* name;
        testsupport::Reply reply;
        bool reported;
    };
    const Case cases[] = {
        {"no answer at all", testsupport::Reply::Idle(), true},
        {"stops in the middle of the body",
         testsupport::Reply().Send(testsupport::ReplyHead(200, 9000) + std::string(5000, 'x')).Hold(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.errors.clear();
        server.QueueReply(c.reply);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(post->Post());
        // Ten seconds is when the server lets go on its own, so finishing sooner shows the idle
        // time-out ended the post.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s)
            << "not ended by the 800 ms idle time-out but by the server letting go after 10 s";
        if (c.reported) {
            ASSERT_EQ(recorder.errors.size(), 1u);
            EXPECT_EQ(recorder.errors[0].code, static_cast<Integer>(ERROR_INTERNET_TIMEOUT));
        } else {
            EXPECT_TRUE(recorder.errors.empty());
        }
        // The handles were closed: the client has let go of the connection.
        EXPECT_TRUE(server.WaitUntilNoOpenConnections(5s)) << "the connection was not closed";
    }
    idleMs = 30000;
    InternetSetOptionA(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &idleMs, sizeof idleMs);
}

TEST_F(FailureTest, ExceptionFromTheHandlerReachesTheCaller)
{
    struct Raiser : TObject {
        // The handler turns the error into an Exception carrying the library's text.
        void Raise(TObject*, String ErrorStr, Integer) { throw Exception(ErrorStr); }
    } raiser;
    post->SetOnError(TWebPostError(&raiser, &Raiser::Raise));
    testsupport::ProxyRoute refused(testsupport::RefusedPort());
    // The exception is not caught inside Post and reaches the test.
    EXPECT_THROW(post->Post(), Exception);
    // The poster is usable afterwards.
    testsupport::ProxyRoute back(server);
    // A fresh route to the server shows a later post still succeeds after the throw.
    EXPECT_TRUE(post->Post());
}

} // namespace
