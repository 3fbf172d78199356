#include "gui_fixture.h"

#include "platform/vcl/memo_editor.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tests/support/keyboard_input.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

using testsupport::Paste;
using testsupport::Type;

class MemoTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        memo = std::make_unique<TMemo>(nullptr);
        memo->SetMaxLength(200);
    }
    QWidget* Editor() { return memo->Widget(); }

    std::unique_ptr<TMemo> memo;
};

TEST_F(MemoTest, TypingStopsAt200Bytes)
{
    struct Case {
        QString typed;
        int expectedBytes;
        QString kept;
    };
    const Case cases[] = {
        {QString(150, QChar(u'中')), 200, QString(100, QChar(u'中'))},
        {QString(300, QChar(u'a')), 200, QString(200, QChar(u'a'))},
        // 199 bytes, then Enter (two) does not fit, a last letter does.
        {QString(199, QChar(u'a')) + QStringLiteral("\nb"), 200, QString(199, QChar(u'a')) + QStringLiteral("b")},
        // An odd byte left over takes no Chinese character.
        {QString(199, QChar(u'a')) + QStringLiteral("中"), 199, QString(199, QChar(u'a'))},
        {QStringLiteral("ab\ncd"), 6, QStringLiteral("ab\ncd")},
    };
    for (const Case& c : cases) {
        memo->SetText(String());
        Type(Editor(), c.typed);
        EXPECT_EQ(memo->Text().Length(), c.expectedBytes);
        EXPECT_EQ(static_cast<QPlainTextEdit*>(Editor())->toPlainText(), c.kept);
    }
}

TEST_F(MemoTest, PastedTextIsCutToWhatFits)
{
    Type(Editor(), QString(10, QChar(u'a')));
    Paste(Editor(), QString(150, QChar(u'中')));
    EXPECT_EQ(memo->Text().Length(), 200);
    EXPECT_EQ(memo->Text(), String(std::string(10, 'a')) + Cp936(QString(95, QChar(u'中')).toStdString()));

    // Replacing a selection frees its bytes first.
    static_cast<QPlainTextEdit*>(Editor())->selectAll();
    Paste(Editor(), QStringLiteral("x\r\ny"));
    EXPECT_EQ(memo->Text(), String("x\r\ny"));
}

TEST_F(MemoTest, TextSetByTheProgramIsTakenWhole)
{
    const String longText(std::string(300, 'a') + "\r\n" + std::string(10, 'b'));
    memo->SetText(longText);
    EXPECT_EQ(memo->Text(), longText);
    memo->Lines()->Add(Cp936("再加一行"));
    EXPECT_EQ(memo->Lines()->Count(), 3);
    // ...but the user can add nothing to it.
    Type(Editor(), QStringLiteral("z"));
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Text(), longText + "\r\n" + Cp936("再加一行"));
}

TEST(MemoBytes, CountsCp936BytesWithBreaksAsTwo)
{
    EXPECT_EQ(Cp936ByteLength(QStringLiteral("ab中\n")), 6);
    EXPECT_EQ(FitToByteLimit(QStringLiteral("中文字"), 5), QStringLiteral("中文"));
    EXPECT_EQ(FitToByteLimit(QStringLiteral("a\nb"), 2), QStringLiteral("a"));
    EXPECT_EQ(FitToByteLimit(QStringLiteral("abc"), 0), QString());
}

using MemoLinesTest = GuiTest;

TEST_F(MemoLinesTest, LinesFollowTheMemosText)
{
    TMemo memo(nullptr);
    TStrings* lines = memo.Lines();
    EXPECT_EQ(lines->Count(), 0);
    lines->Add("one");
    lines->Add("");
    EXPECT_EQ(memo.Text(), String("one\r\n\r\n"));
    EXPECT_EQ(lines->Count(), 2);

    memo.SetText("a\nb\rc\r\nd");  // any line end reads as a break
    EXPECT_EQ(memo.Text(), String("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(lines->Count(), 4);
    EXPECT_EQ(lines->Get(3), String("d"));
    lines->Add("e");  // after a last line without a break
    EXPECT_EQ(memo.Text(), String("a\r\nb\r\nc\r\nd\r\ne"));
    lines->Delete(0);
    lines->Put(0, "B");
    EXPECT_EQ(lines->Text(), String("B\r\nc\r\nd\r\ne"));
    EXPECT_THROW(lines->Get(4), EListError);

    lines->SetText("x\r\ny\r\n");  // the lines' text is the memo's, final break kept
    EXPECT_EQ(memo.Text(), String("x\r\ny\r\n"));
    EXPECT_EQ(lines->Count(), 2);
}

} // namespace

namespace {

using MemoLookTest = GuiTest;

// The guide's memo: 321 pixels wide with a vertical scroll bar holds its
// 25-character lines unwrapped.
TEST_F(MemoLookTest, AVerticalScrollBarStaysAndDesignedLinesKeepWhole)
{
    TForm form(nullptr);
    TPageControl pages(nullptr);
    pages.SetParent(&form);
    pages.SetAlign(alClient);
    TTabSheet first(nullptr), guide(nullptr);
    first.SetPageControl(&pages);
    guide.SetPageControl(&pages);
    TMemo memo(nullptr);
    memo.SetParent(&guide);
    memo.SetAlign(alLeft);
    memo.SetWidth(321);
    memo.SetScrollBars(ssVertical);
    const QString line = QStringLiteral("答：视不同版本而定，我们在推出新版本时都会添加一些");
    memo.Lines()->Add(Cp936(line.toStdString()));
    memo.Lines()->Add("");
    form.Show();
    Application->ProcessMessages();
    pages.SetActivePageIndex(1);
    Application->ProcessMessages();
    auto* editor = static_cast<QPlainTextEdit*>(memo.Widget());
    EXPECT_TRUE(editor->verticalScrollBar()->isVisible());
    EXPECT_EQ(editor->document()->firstBlock().layout()->lineCount(), 1);
}

} // namespace
