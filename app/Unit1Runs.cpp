// The run buttons beside the engine list, the stop, the tick buttons, the
// results button and the failure log.
#include "app/EngineRecipes.h"
#include "app/StatusTexts.h"
#include "app/Unit1.h"

#include "platform/vcl/dialogs.h"
#include "platform/win/shellapi.h"

#include <initializer_list>
#include <vector>

Boolean StopRequested = false;

namespace {

// Set while a run is under way. The dispatcher holds one engine index and the
// poster one field list and one reply, so a run button pressed from inside a
// transfer's message loop must not start another run.
bool RunUnderWay = false;

// Marks a run as under way and, however the run ends (also by an exception
// that the application's handler shows), takes the mark away and enables the
// given buttons again, in order.
class RunScope {
public:
    explicit RunScope(std::initializer_list<TSpeedButton*> enabledAtEnd) : enabledAtEnd_(enabledAtEnd)
    {
        RunUnderWay = true;
    }
    ~RunScope()
    {
        for (TSpeedButton* button : enabledAtEnd_)
            button->SetEnabled(true);
        RunUnderWay = false;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    std::vector<TSpeedButton*> enabledAtEnd_;
};

// The warning both runs ask to confirm; `verb` is the single run's "发布" or
// the batch's "登陆". The line break falls inside the word 非法.
String RunConfirmation(const char* verb)
{
    return Cp936("确认开始") + Cp936(verb) + Cp936("网站信息吗？发布垃圾、虚假、非") + "\r\n" +
           Cp936("法内容是极不道德的，并且可能会受到法律制裁！");
}

bool Confirmed(const String& question)
{
    return MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) == mrYes;
}

String NoEngineChosen() { return Cp936("请先选择一个搜索引擎站点"); }

constexpr Integer kFailureLogPage = 1;

} // namespace

void TForm1::SpeedButton3Click(TObject* /*Sender*/)
{
    if (RunUnderWay)
        return;
    SetStatusLine(String());
    if (!Confirmed(RunConfirmation("发布")))
        return;
    Repaint();
    if (CheckListBox1->ItemIndex() < 0) {
        ShowMessage(NoEngineChosen());
        return;
    }

    const RunScope run{SpeedButton3};
    SpeedButton3->SetEnabled(false);
    log->Lines()->Clear();
    BitBtn1->SetTag(CheckListBox1->ItemIndex());
    BitBtn1->Click();
    if (log->Lines()->Count() > 0)
        PageControl1->SetActivePageIndex(kFailureLogPage);
}

void TForm1::SpeedButton4Click(TObject* /*Sender*/)
{
    if (RunUnderWay)
        return;
    SetStatusLine(String());
    if (!Confirmed(RunConfirmation("登陆")))
        return;
    Repaint();
    StopRequested = false;

    const RunScope run{SpeedButton5, SpeedButton4};
    SpeedButton4->SetEnabled(false);
    log->Lines()->Clear();
    // Ticks are read as each row is reached, so changes made meanwhile count.
    const Integer rows = CheckListBox1->Items()->Count();
    for (Integer row = 0; row < rows; ++row) {
        if (!StopRequested && CheckListBox1->Checked(row)) {
            BitBtn1->SetTag(row);
            BitBtn1->Click();
        }
    }
    ShowMessage(Cp936("恭喜您，网站信息已经全部提交完毕！"));
    if (log->Lines()->Count() > 0)
        PageControl1->SetActivePageIndex(kFailureLogPage);
}

void TForm1::SpeedButton5Click(TObject* /*Sender*/)
{
    // A disabled batch button marks a batch under way.
    if (SpeedButton4->Enabled())
        return;
    if (!Confirmed(Cp936("确认终止当前网站发布吗？")))
        return;
    StopRequested = true;
    SpeedButton5->SetEnabled(false);
}

void TForm1::SpeedButton1Click(TObject* /*Sender*/)
{
    const Integer rows = CheckListBox1->Items()->Count();
    for (Integer row = 0; row < rows; ++row)
        CheckListBox1->SetChecked(row, true);
}

void TForm1::SpeedButton2Click(TObject* /*Sender*/)
{
    const Integer rows = CheckListBox1->Items()->Count();
    for (Integer row = 0; row < rows; ++row)
        CheckListBox1->SetChecked(row, !CheckListBox1->Checked(row));
}

void TForm1::SpeedButton6Click(TObject* /*Sender*/)
{
    const Integer row = CheckListBox1->ItemIndex();
    if (row < 0) {
        ShowMessage(NoEngineChosen());
        return;
    }
    SpeedButton6->SetEnabled(false);
    // Empty parameters and directory: the bare name is taken in the current
    // directory, where the submissions write their replies.
    if (row < EngineCount)
        ShellExecuteA(Handle(), "open", ReplyFiles[row], "", "", SW_SHOW);
    SpeedButton6->SetEnabled(true);
}

void TForm1::WebPost1Error(TObject* /*Sender*/, String ErrorStr, Integer /*ErrorCode*/)
{
    const String caption = EngineCaption();
    SetStatusLine(StatusFailed() + caption);
    log->Lines()->Add(caption + ": " + ErrorStr);
}
