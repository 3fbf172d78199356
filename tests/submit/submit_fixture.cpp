/*
 * Builds each submit test around the main form. The constructor moves into the scratch folder and
 * installs a dialog responder that records every dialog and answers confirmations from `answers`;
 * only then does it create the form, and the destructor undoes these steps in reverse. The helpers
 * fill the form's fields through code page 936, read the status panel, press buttons and submit
 * through the hidden button. StatusPaints watches the status bar's paint events so a test can tell
 * what was shown between server requests. WhenLoopRuns arms a zero-interval timer that fires
 * inside whatever message loop is running, so a test can act in the middle of a transfer.
 */
#include "tests/submit/submit_fixture.h"

#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <iterator>

namespace {

class ApplicationEnvironment : public testing::Environment {
public:
    // The application is initialized once for the whole test program, before any fixture builds a
    // form.
    void SetUp() override { Application->Initialize(); }
};

// Registering from a namespace-scope initializer adds the environment to every test program this
// file is linked into, with no call from main.
const auto* const environment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

std::string Gbk(const std::string& utf8)
{
    return Cp936(utf8).bytes();
}

String Caption(const char* utf8)
{
    return Cp936(utf8);
}

SubmitTest::SubmitTest()
{
    previousFolder_ = std::filesystem::current_path();
    // The folder is switched before the form exists, so files the form writes land in the scratch
    // folder and FileBytes finds them by bare name.
    std::filesystem::current_path(folder);

    SetDialogResponder([this](const TDialogRecord& record) {
        dialogs.push_back(record);
        // Only MessageDlg confirmations consume queued answers; every other dialog kind is
        // answered OK and merely recorded.
        if (record.kind != TDialogRecord::Kind::MessageDlg)
            return static_cast<int>(mrOk);
        if (answers.empty())
            return static_cast<int>(mrYes);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    form = new TForm1(Application);
    // Dialogs raised while the form was being constructed were still answered, but they are
    // dropped here so `dialogs` holds only what the test itself caused.
    dialogs.clear();
}

SubmitTest::~SubmitTest()
{
    delete timer_;
    delete form;
    SetDialogResponder({});
    std::filesystem::current_path(previousFolder_);
}

void SubmitTest::Enter(const Details& details, const std::string& typedCategory)
{
    form->company->SetText(Cp936(details.title));
    form->website->SetText(Cp936(details.address));
    form->email->SetText(Cp936(details.email));
    form->name->SetText(Cp936(details.contact));
    form->kind->SetItemIndex(details.categoryRow);
    // Row -1 selects nothing, so the typed text is written into the box after the index is set.
    if (details.categoryRow < 0)
        form->kind->SetText(Cp936(typedCategory));
    form->advert->SetText(Cp936(details.description));
}

String SubmitTest::Status() const
{
    return form->StatusBar1->Panels()->Items(0)->Text();
}

void SubmitTest::Press(TSpeedButton* button)
{
    static_cast<QAbstractButton*>(button->Widget())->click();
}

StatusPaints::StatusPaints(TForm1* form, const testsupport::LoopbackServer& server) : form_(form), server_(server)
{
    form_->StatusBar1->Widget()->installEventFilter(this);
}

StatusPaints::~StatusPaints()
{
    form_->StatusBar1->Widget()->removeEventFilter(this);
}

bool StatusPaints::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        paints.push_back({form_->StatusBar1->Panels()->Items(0)->Text(), server_.RequestCount()});
    // Returning false lets the paint go ahead; the filter only observes.
    return false;
}

void SubmitTest::ShowForm()
{
    form->SetVisible(true);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

void SubmitTest::Dispatch(int engine)
{
    form->BitBtn1->SetTag(engine);
    form->BitBtn1->Click();
}

void SubmitTest::WhenLoopRuns(std::function<bool()> ready, std::function<void()> action)
{
    // Replacing the timer discards any action still waiting from an earlier call.
    delete timer_;
    timer_ = new QTimer;
    timer_->setInterval(0);
    QObject::connect(timer_, &QTimer::timeout, [this, ready = std::move(ready), action = std::move(action)] {
        if (!ready())
            return;
        timer_->stop();
        action();
    });
    timer_->start();
}

std::string SubmitTest::FileBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
