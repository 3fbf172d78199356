// The poster's calls into the Internet library and its report of a failed
// send, against the scripted stand-in of the library.
#include "components/webpost/WebPost.h"
#include "fake_wininet.h"
#include "library_text.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/win/kernel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One report as the handler received it: the error text as bytes, and the code.
struct Reported {
    std::string text;
    Integer code;
};

// Supplies the two handlers the tests bind to the poster's error event: OnError keeps every report
// in order, while Raise throws, so the tests can check what Post does when its report step ends in
// an exception.
class Recorder : public TObject {
public:
    void OnError(TObject*, String ErrorStr, Integer ErrorCode) { reports.push_back({ErrorStr.bytes(), ErrorCode}); }
    void Raise(TObject*, String, Integer) { throw Exception("from the handler"); }
    std::vector<Reported> reports;
};

// Each test starts from fresh library state and a poster with one server, one action and the
// single field u = "a b". Dialogs are recorded and answered with mrOk instead of being shown.
class ReportTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any fixture builds its poster.
    static void SetUpTestSuite() { Application->Initialize(); }

    void SetUp() override
    {
        // Clears the calls and settings a previous test scripted, so each test sees only its own
        // post.
        Fake() = FakeInternet();
        // Every dialog the poster raises lands in `dialogs`. Answering mrOk keeps the post from
        // waiting, and lets the unbound-handler cases count the error dialogs.
        SetDialogResponder([this](const TDialogRecord& record) {
            dialogs.push_back(record);
            return static_cast<int>(mrOk);
        });
        post->SetServer("www.yahoo.com.cn");
        post->SetAction("/add.cgi");
        // The space in "a b" shows the body encoding: the send below carries "u=a+b", which is 5
        // bytes.
        TWebPostItem* item = post->Items()->Add();
        item->SetName("u");
        item->SetValue("a b");
    }
    // Clears the responder so later tests never call a lambda that still captures this fixture
    // after it is gone.
    void TearDown() override { SetDialogResponder({}); }

    // Keeps the close calls in the order they were made. Comparing them checks both which handles
    // close and that request, connection and internet close in that order.
    std::vector<std::string> Closes() const
    {
        std::vector<std::string> closes;
        for (const std::string& call : Fake().calls)
            if (call.starts_with("InternetCloseHandle"))
                closes.push_back(call);
        return closes;
    }

    std::unique_ptr<TWebPost> post = std::make_unique<TWebPost>(nullptr);
    Recorder recorder;
    std::vector<TDialogRecord> dialogs;
};

TEST_F(ReportTest, CallsTheLibraryAsTheProtocolSays)
{
    // Two full 4096-byte blocks keep the reading going and the empty third block ends it, so the
    // poster reads three times. The 47 in the send call is the header text's length without its
    // terminating zero.
    Fake().replyBlocks = {std::string(4096, 'a'), std::string(4096, 'b'), ""};
    EXPECT_TRUE(post->Post());
    const std::vector<std::string> expected = {
        "InternetOpenA \"TWebPost\" 0 null null 0",
        "InternetConnectA internet \"www.yahoo.com.cn\" 80 null null 3 0 1",
        "HttpOpenRequestA connection \"POST\" \"/add.cgi\" null null null 0 1",
        "HttpSendRequestA request \"Content-Type: application/x-www-form-urlencoded\" 47 \"u=a+b\" 5",
        "InternetReadFile request 4096",
        "InternetReadFile request 4096",
        "InternetReadFile request 4096",
        "InternetCloseHandle request",
        "InternetCloseHandle connection",
        "InternetCloseHandle internet",
    };
    EXPECT_EQ(Fake().calls, expected);
}

TEST_F(ReportTest, ReportsByCodeAndServerText)
{
    // One scripted send failure: its code, the server text the library holds, whether a report is
    // expected, and its text.
    struct Case {
        const char* name;
        DWORD code;
        std::string responseText;
        bool reported;
        std::string text;
    };
    // Code 0 and an extended error without server text raise no report. An extended error is
    // reported with the server's text. A library code is reported with the library's text. A code
    // the library has no text for is reported with empty text.
    const Case cases[] = {
        {"no code", 0, "", false, ""},
        {"extended error without a server text", ERROR_INTERNET_EXTENDED_ERROR, "", false, ""},
        {"extended error with a server text", ERROR_INTERNET_EXTENDED_ERROR, "550 Access denied\r\n", true,
         "550 Access denied\r\n"},
        {"a code of the library", ERROR_INTERNET_NAME_NOT_RESOLVED, "", true,
         LibraryText(ERROR_INTERNET_NAME_NOT_RESOLVED)},
        {"a code the library has no text for", 6, "", true, ""},
    };
    // Each case runs with a handler bound, where the report goes to the handler, and unbound,
    // where it becomes an error dialog.
    for (bool bound : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bound ? ", bound" : ", unbound"));
            Fake() = FakeInternet();
            Fake().sendSucceeds = false;
            Fake().sendError = c.code;
            Fake().responseText = c.responseText;
            recorder.reports.clear();
            dialogs.clear();
            // An empty TWebPostError leaves the event unbound, which sends the poster down the
            // dialog path.
            post->SetOnError(bound ? TWebPostError(&recorder, &Recorder::OnError) : TWebPostError());

            EXPECT_FALSE(post->Post());

            // Reported and bound gives 1 report and 0 dialogs; reported and unbound gives 0
            // reports and 1 dialog; an unreported case gives 0 of each.
            const std::size_t reports = c.reported ? 1 : 0;
            ASSERT_EQ(recorder.reports.size(), bound ? reports : 0);
            ASSERT_EQ(dialogs.size(), bound ? 0 : reports);
            if (c.reported && bound) {
                EXPECT_EQ(recorder.reports[0].text, c.text);
                EXPECT_EQ(recorder.reports[0].code, static_cast<Integer>(c.code));
            }
            if (c.reported && !bound) {
                EXPECT_EQ(dialogs[0].text.bytes(), c.text);
                EXPECT_EQ(dialogs[0].type, TMsgDlgType::mtError);
            }
            // A failed send reads nothing.
            for (const std::string& call : Fake().calls)
                EXPECT_FALSE(call.starts_with("InternetReadFile"));
        }
    }
}

TEST_F(ReportTest, FailedOpensShowOnlyAtTheSend)
{
    // All three opens yield null. The poster still goes on, and only the send's failure with code
    // 6 is reported.
    Fake().internet = nullptr;
    Fake().connection = nullptr;
    Fake().request = nullptr;
    Fake().sendSucceeds = false;
    Fake().sendError = 6;
    post->SetOnError(TWebPostError(&recorder, &Recorder::OnError));
    EXPECT_FALSE(post->Post());
    // Seven calls in all. The checks on calls 1 to 3 show each later step gets the null handle of
    // the step before.
    ASSERT_EQ(Fake().calls.size(), 7u);
    EXPECT_TRUE(Fake().calls[1].starts_with("InternetConnectA null"));
    EXPECT_TRUE(Fake().calls[2].starts_with("HttpOpenRequestA null"));
    EXPECT_TRUE(Fake().calls[3].starts_with("HttpSendRequestA null"));
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].code, 6);
}

TEST_F(ReportTest, HandlesAreClosedWhenTheReportRaises)
{
    const std::vector<std::string> closes = {
        "InternetCloseHandle request", "InternetCloseHandle connection", "InternetCloseHandle internet"};
    Fake().sendSucceeds = false;
    Fake().sendError = ERROR_INTERNET_CANNOT_CONNECT;

    // The throwing handler must not skip the closes: all three still run, in order, before the
    // exception leaves Post.
    post->SetOnError(TWebPostError(&recorder, &Recorder::Raise));
    EXPECT_THROW(post->Post(), Exception);
    EXPECT_EQ(Closes(), closes);

    // The same when the dialog is the one that raises.
    Fake().calls.clear();
    // With no handler the report becomes a dialog, and the responder set next makes that dialog
    // throw.
    post->SetOnError({});
    SetDialogResponder([](const TDialogRecord&) -> int { throw Exception("from the dialog"); });
    EXPECT_THROW(post->Post(), Exception);
    EXPECT_EQ(Closes(), closes);
}

TEST_F(ReportTest, ReadsUntilAShortBlockOrAFailure)
{
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        bool result;
        std::size_t reads;
    };
    // A full 4096-byte block calls for another read. A short block ends the reply and Post returns
    // true. A failed read ends it with false; in the last case only one block is scripted, so the
    // second read fails.
    const Case cases[] = {
        {"short first block", {"abc"}, true, 1},
        {"two full blocks then a short one", {std::string(4096, 'a'), std::string(4096, 'b'), "c"}, true, 3},
        {"a failed read after a full block", {std::string(4096, 'a')}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fake() = FakeInternet();
        Fake().replyBlocks = c.blocks;
        EXPECT_EQ(post->Post(), c.result);
        std::size_t reads = 0;
        for (const std::string& call : Fake().calls)
            reads += call.starts_with("InternetReadFile");
        EXPECT_EQ(reads, c.reads);
        // All three handles close in every case, including the failed read.
        EXPECT_EQ(Closes().size(), 3u);
    }
}

} // namespace
