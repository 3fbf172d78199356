// Visits through the main window as the user makes them: rows chosen in the
// engine box, the visit button clicked, keys typed into the box. Every host
// is routed to the loopback server, so each page that opens arrives there as
// a GET through the proxy, and the browser control shows what it answers.
#include "app/ManualPages.h"
#include "app/Unit1.h"
#include "platform/vcl/dialogs.h"
#include "tests/support/engine_view.h"
#include "tests/support/keyboard_input.h"
#include "tests/support/loopback_server.h"
#include "tests/support/message_loop.h"
#include "tests/support/proxied_page_server.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::EngineView;
using testsupport::LoopbackServer;
using testsupport::ProxiedPageServer;
using testsupport::Reply;
using testsupport::WaitUntil;

namespace {

const char* const kTitle = "手工登陆测试页";

// Runs until the timeout because the condition never holds, so it only waits out `time`; Check
// uses it to give a stray load or request the chance to arrive before counting.
void RunLoopFor(std::chrono::milliseconds time)
{
    WaitUntil([] { return false; }, time);
}

// What a browser asks the proxy for when it opens an address: a bare host
// gets its root path.
std::string ProxyTarget(const std::string& address)
{
    return address.find('/', std::string("http://").size()) == std::string::npos ? address + "/" : address;
}

// Registered during static initialisation, before any test runs; the server it starts is shared by
// every test here, so requests from earlier tests stay in its list.
const auto* const pageServer = ::testing::AddGlobalTestEnvironment(new ProxiedPageServer(kTitle));

class ManualVisit : public ::testing::Test {
protected:
    // Done once for the suite; each test then makes its own form.
    static void SetUpTestSuite()
    {
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
    }

    // Each dialog the form raises is recorded and answered with OK so that nothing waits for a
    // user; TearDown fails the test if any was raised.
    void SetUp() override
    {
        SetDialogResponder([this](const TDialogRecord& dialog) {
            dialogs.push_back(Cp936ToUtf8(dialog.text));
            return static_cast<int>(mrOk);
        });
        // As at start: nothing visited yet.
        ManualUrl = String();
        // ManualUrl is cleared before the form exists, so the cases that visit before choosing a
        // row see the empty address and not a page left by an earlier test.
        form = new TForm1(Application);
        form->Show();
        // Everything the shared server already holds belongs to earlier tests; PageRequests skips
        // that many.
        pagesBefore = PageRequests().size();
    }

    // The form goes before the responder is cleared, so a dialog raised while it closes is still
    // recorded. The streamed `front()` is only evaluated when the expectation fails, which means
    // `dialogs` is not empty.
    void TearDown() override
    {
        delete form;
        SetDialogResponder(nullptr);
        EXPECT_TRUE(dialogs.empty()) << dialogs.front();
    }

    // Where the keyboard sends keys once the user has clicked into the
    // engine box's edit field.
    QWidget* FocusInTheBox() const
    {
        QWidget* box = form->ComboBox1->Widget();
        // The box is clicked only when it lacks the focus, so a second key step sends no click
        // that could move the caret or change the row.
        if (QApplication::focusWidget() != box)
            testsupport::ClickInto(static_cast<QComboBox*>(box)->lineEdit());
        EXPECT_EQ(QApplication::focusWidget(), box) << "the click did not give the box the focus";
        return QApplication::focusWidget();
    }
    // Null until the first page is opened; until then the browser control has no engine view.
    QWidget* View() const { return EngineView(*form->WebBrowser1); }

    // The targets of the page requests that reached the server during this test.
    std::vector<std::string> PageRequests() const
    {
        std::vector<std::string> targets;
        for (const auto& request : server->Requests())
            targets.push_back(request.target);
        // The min keeps the start inside the list should the server hold fewer requests than
        // `pagesBefore`.
        return std::vector<std::string>(targets.begin() + std::min(pagesBefore, targets.size()), targets.end());
    }

    LoopbackServer* const server = ProxiedPageServer::server.get();
    TForm1* form = nullptr;
    std::size_t pagesBefore = 0;
    std::vector<std::string> dialogs;
};

// One user action in the manual row and the page it must open.
constexpr int kNothing = -2;  // no navigation
// Both are negative so that they never clash with a row index from 0 to ManualPageCount - 1.
constexpr int kBlank = -1;    // the empty address

struct Step {
    // Each kind reads only the field marked for it; the others keep their defaults from the
    // aggregate initialisation in the helpers below.
    enum Kind { Select, Visit, Type, Key } kind;
    int row = 0;                  // Select
    const char* text = "";        // Type
    Qt::Key key = Qt::Key_Return; // Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int opens = kNothing;         // Visit and Key: a row, kBlank or kNothing
};

Step SelectRow(int row) { return {Step::Select, row}; }
// Every member before `opens` has to be spelled out to reach it in aggregate order.
Step ClickVisit(int opens) { return {Step::Visit, 0, "", Qt::Key_Return, Qt::NoModifier, opens}; }
Step TypeText(const char* text) { return {Step::Type, 0, text}; }
Step Press(Qt::Key key, Qt::KeyboardModifiers modifiers, int opens) { return {Step::Key, 0, "", key, modifiers, opens}; }
Step Enter(int opens) { return Press(Qt::Key_Return, Qt::NoModifier, opens); }

struct VisitCase {
    const char* id;
    const char* what;
    std::vector<Step> steps;
};

// Makes gtest print the case's description instead of the raw bytes of the struct.
void PrintTo(const VisitCase& visit, std::ostream* out) { *out << visit.what; }

// The steps of a case run in order on one fresh form, so a step can depend on what the steps
// before it opened.
const VisitCase kVisits[] = {
    {"NoRowAtStart", "no row selected at start opens the empty address, not row 0's page",
     {ClickVisit(kBlank), Enter(kBlank)}},
    {"TypedTextKeepsTheLastPage", "after row 5, text typed so that no row is selected and Enter open row 5 again",
     {SelectRow(5), ClickVisit(5), TypeText("abc"), Enter(5)}},
    {"EditedCaptionAfterAVisit", "an address edited inside a caption's braces counts for nothing",
     {SelectRow(5), ClickVisit(5), SelectRow(20), Press(Qt::Key_Left, Qt::NoModifier, kNothing),
      TypeText(".example"), Enter(5)}},
    {"EditedCaptionBeforeAnyVisit", "a caption edited before any visit opens the empty address",
     {Press(Qt::Key_Left, Qt::NoModifier, kNothing), TypeText(".example"), Enter(kBlank)}},
    {"EnterWithModifiers", "Enter with Shift, Ctrl or Alt, and the keypad's Enter, open the page",
     {SelectRow(7), Press(Qt::Key_Return, Qt::ShiftModifier, 7), SelectRow(8),
      Press(Qt::Key_Return, Qt::ControlModifier, 8), SelectRow(9), Press(Qt::Key_Return, Qt::AltModifier, 9),
      SelectRow(10), Press(Qt::Key_Enter, Qt::KeypadModifier, 10)}},
    {"OtherKeys", "other keys open nothing",
     {SelectRow(5), Press(Qt::Key_Escape, Qt::NoModifier, kNothing), Press(Qt::Key_F5, Qt::NoModifier, kNothing),
      Press(Qt::Key_Delete, Qt::NoModifier, kNothing), Press(Qt::Key_Space, Qt::ControlModifier, kNothing),
      Press(Qt::Key_A, Qt::NoModifier, kNothing)}},
    {"SameRowTwice", "the same row twice is requested twice",
     {SelectRow(12), ClickVisit(12), ClickVisit(12)}},
    {"FirstAndLastRows", "the first and the last row open their own pages",
     {SelectRow(0), ClickVisit(0), SelectRow(23), ClickVisit(23), SelectRow(0), Enter(0)}},
};

class VisitTable : public ManualVisit, public ::testing::WithParamInterface<VisitCase> {
protected:
    void Perform(const Step& step)
    {
        switch (step.kind) {
        case Step::Select:
            form->ComboBox1->SetItemIndex(step.row);
            break;
        case Step::Visit:
            // SpeedButton7 is the visit button; the click goes straight to its widget, not through
            // the keyboard focus.
            QTest::mouseClick(form->SpeedButton7->Widget(), Qt::LeftButton);
            break;
        case Step::Type:
            QTest::keyClicks(FocusInTheBox(), step.text);
            break;
        case Step::Key:
            QTest::keyClick(FocusInTheBox(), step.key, step.modifiers);
            break;
        }
    }

    // Checks that the step opened what it must, waiting for the page.
    void Check(const Step& step, std::size_t requestsBefore, int loadsBefore)
    {
        // A step that must open nothing passes only when neither a finished load nor a new request
        // appeared; the loop runs only once a view exists, since before that there is no spy and
        // nothing to wait for.
        if (step.opens == kNothing) {
            if (View())
                RunLoopFor(300ms);
            EXPECT_EQ(loads ? loads->count() : 0, loadsBefore);
            EXPECT_EQ(PageRequests().size(), requestsBefore);
            return;
        }
        ASSERT_NE(View(), nullptr) << "nothing was opened";
        // `loads` is set whenever View() is non-null, because the test creates the spy right after
        // the step that first makes the view.
        ASSERT_TRUE(WaitUntil([&] { return loads->count() > loadsBefore; })) << "the page did not finish";
        const QUrl shown = View()->property("url").toUrl();
        const std::vector<std::string> requests = PageRequests();
        // The empty address shows about:blank and sends no request through the proxy.
        if (step.opens == kBlank) {
            EXPECT_EQ(shown, QUrl("about:blank"));
            EXPECT_EQ(requests.size(), requestsBefore);
        } else {
            const std::string target = ProxyTarget(ManualPages[step.opens]);
            EXPECT_EQ(shown, QUrl(QString::fromStdString(target)));
            // Exactly one new request per opening step; the ASSERT also makes the `back()` below
            // well-defined.
            ASSERT_EQ(requests.size(), requestsBefore + 1);
            EXPECT_EQ(requests.back(), target);
        }
    }

    std::unique_ptr<QSignalSpy> loads;
};

TEST_P(VisitTable, OpensThePageOfTheSelectedRowOnly)
{
    const VisitCase& visit = GetParam();
    EXPECT_EQ(View(), nullptr) << "a page was opened before the first visit";
    for (std::size_t i = 0; i < visit.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& step = visit.steps[i];
        const std::size_t requestsBefore = PageRequests().size();
        // Both counts are taken before the step, so Check compares against the state before it.
        const int loadsBefore = loads ? static_cast<int>(loads->count()) : 0;
        Perform(step);
        // The view is made by the first page; no event has run since.
        if (!loads && View())
            loads = std::make_unique<QSignalSpy>(View(), SIGNAL(loadFinished(bool)));
        Check(step, requestsBefore, loadsBefore);
        // A fatal failure in Check leaves later steps without the state they expect, so the case
        // ends there.
        if (HasFatalFailure())
            return;
    }
}

// Named after each case's id, so a failure shows, for example,
// Visits/VisitTable.OpensThePageOfTheSelectedRowOnly/NoRowAtStart.
INSTANTIATE_TEST_SUITE_P(Visits, VisitTable, ::testing::ValuesIn(kVisits),
                         [](const ::testing::TestParamInfo<VisitCase>& info) { return std::string(info.param.id); });

TEST_F(ManualVisit, ThePageOfTheChosenEngineLoadsInTheWindowWithItsTitle)
{
    // Row 20 is the row whose page is checked against the baidu address below.
    const int baidu = 20;
    form->ComboBox1->SetItemIndex(baidu);
    QTest::mouseClick(form->SpeedButton7->Widget(), Qt::LeftButton);

    QWidget* view = View();
    ASSERT_NE(view, nullptr);
    // The title comes from the page the shared server returns, so it shows that the answer made it
    // into the view and was drawn.
    ASSERT_TRUE(WaitUntil([&] { return view->property("title").toString() == QString::fromUtf8(kTitle); }))
        << "title: " << view->property("title").toString().toStdString();
    // After the visit, ManualUrl holds the chosen row's page.
    EXPECT_EQ(std::string(ManualUrl.c_str()), ManualPages[baidu]);

    const std::vector<testsupport::RecordedRequest> requests = server->Requests();
    // Exactly one request came in during this test, and it is the last in the server's list.
    ASSERT_EQ(requests.size(), pagesBefore + 1);
    const testsupport::RecordedRequest& request = requests.back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "http://www.baidu.com/url/url_submit.php");
    EXPECT_EQ(request.Header("Host"), "www.baidu.com");
    EXPECT_TRUE(request.body.empty());
    // The page fills the area under the manual row.
    EXPECT_EQ(view->geometry(), form->WebBrowser1->Widget()->rect());
    EXPECT_EQ(form->WebBrowser1->Widget()->size(), form->Panel9->Widget()->size());
}

}  // namespace
