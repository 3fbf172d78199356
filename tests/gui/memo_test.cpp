#include "gui_fixture.h"

#include "platform/vcl/memo_editor.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tests/support/keyboard_input.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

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

// The room left is the limit less the text on both sides of the selection,
// however far the text the program set goes beyond the limit.
TEST_F(MemoTest, RoomIsWhatTheTextBesideTheSelectionLeaves)
{
    struct Case {
        int selectFrom;
        int selectLength;
        int inserted;  // of 150 pasted letters
    };
    const Case cases[] = {{50, 200, 100}, {0, 150, 50}, {150, 150, 50}, {0, 300, 150}, {100, 50, 0}};
    const std::string text = std::string(150, 'a') + std::string(150, 'b');
    for (const Case& c : cases) {
        memo->SetText(String(text));
        auto* editor = static_cast<QPlainTextEdit*>(Editor());
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(c.selectFrom);
        cursor.setPosition(c.selectFrom + c.selectLength, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        Paste(Editor(), QString(150, QChar(u'c')));
        std::string expected = text;
        expected.replace(static_cast<std::size_t>(c.selectFrom), static_cast<std::size_t>(c.selectLength),
                         std::string(static_cast<std::size_t>(c.inserted), 'c'));
        EXPECT_EQ(memo->Text().bytes(), expected) << "selection at " << c.selectFrom << " of " << c.selectLength;
    }
}

// A character that code page 936 lacks shows as "?" as soon as it goes in,
// as the description will be sent and saved.
TEST_F(MemoTest, CharactersTheCodePageLacksShowAsQuestionMarks)
{
    struct Case {
        const char* what;
        std::function<void(QWidget* editor)> input;
        QString shown;
    };
    const Case cases[] = {
        {"typed emoji", [](QWidget* w) { Type(w, "a😀b"); }, "a?b"},
        {"typed Hangul", [](QWidget* w) { Type(w, "한中"); }, "?中"},
        {"paste", [](QWidget* w) { Paste(w, "站点😀\r\n한"); }, "站点?\n?"},
        {"input method",
         [](QWidget* w) {
             QInputMethodEvent event;
             event.setCommitString("한글");
             QApplication::sendEvent(w, &event);
         },
         "??"},
        {"drop",
         [](QWidget* w) {
             QWidget* viewport = static_cast<QPlainTextEdit*>(w)->viewport();
             QMimeData data;
             data.setText("😀x");
             const QPoint at(4, 4);
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(viewport, &enter);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(viewport, &drop);
         },
         "?x"},
    };
    for (const Case& c : cases) {
        memo->SetText(String());
        c.input(Editor());
        EXPECT_EQ(static_cast<QPlainTextEdit*>(Editor())->toPlainText(), c.shown) << c.what;
        EXPECT_EQ(Cp936ToUtf8(memo->Text()), QString(c.shown).replace("\n", "\r\n").toStdString()) << c.what;
    }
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

namespace {

// A description far longer than a line, as restored from its file, in a
// memo on a shown form; keys go to the focused widget after a click into it.
class LongLineTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(0, 0, 400, 200);
        memo = new TMemo(form);
        memo->SetParent(form);
        memo->SetAlign(alClient);
        memo->SetMaxLength(200);
        memo->SetScrollBars(ssVertical);
    }

    // Shows `text` and clicks at the memo's top left corner.
    void ShowAndClick(const std::string& text)
    {
        memo->SetText(String(text));
        form->Show();
        Editor()->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor()->window(), 5000)) << "the form did not become active";
        QTest::mouseClick(Editor()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        ASSERT_EQ(QApplication::focusWidget(), Editor()) << "the click did not focus the memo";
    }

    QPlainTextEdit* Editor() { return static_cast<QPlainTextEdit*>(memo->Widget()); }
    // Where the first block of the document ends: the first place where the
    // text is held in two pieces when it has no line break before.
    int FirstPieceEnd() { return Editor()->document()->firstBlock().length() - 1; }
    void PutCursor(int position)
    {
        QTextCursor cursor = Editor()->textCursor();
        cursor.setPosition(position);
        Editor()->setTextCursor(cursor);
    }
    int Cursor() { return Editor()->textCursor().position(); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    TForm* form = nullptr;
    TMemo* memo = nullptr;
};

// Long texts compared without printing them whole.
testing::AssertionResult SameText(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return testing::AssertionFailure() << "texts of " << actual.size() << " and " << expected.size()
                                       << " bytes differ first at byte " << (differ.first - actual.begin());
}

std::string Repeated(const std::string& part, std::size_t length)
{
    std::string text;
    while (text.size() < length)
        text += part;
    text.resize(length);
    return text;
}

TEST_F(LongLineTest, TextComesBackExactlyAsSet)
{
    const std::string words = Repeated("word ", 100000);
    const std::string chinese = Repeated(Cp936("中文").bytes(), 60000);
    const std::string run(70000, 'a');
    for (const std::string& text : {words, chinese, run, words + "\r\n" + run + "\r\nshort\r\n" + chinese + "\r\n",
                                    "\r\n" + run + "\r\n\r\n"}) {
        memo->SetText(String(text));
        EXPECT_TRUE(SameText(memo->Text().bytes(), text));
        EXPECT_GT(Editor()->document()->blockCount(), memo->Lines()->Count()) << "not held in pieces";
    }
}

TEST_F(LongLineTest, LinesWrapAtTheBoxWidth)
{
    ShowAndClick(Repeated("word ", 100000));
    const QTextLayout* first = Editor()->document()->firstBlock().layout();
    ASSERT_GT(first->lineCount(), 1);
    // Whole words on a line.
    const QTextLine line = first->lineAt(0);
    EXPECT_TRUE(Editor()->document()->firstBlock().text().mid(line.textStart(), line.textLength()).endsWith(u' '));
    EXPECT_LE(line.naturalTextWidth(), Editor()->viewport()->width());
}

TEST_F(LongLineTest, KeysPassOverThePlaceBetweenPiecesAsOverNoCharacter)
{
    const std::string text = Repeated("0123456789", 40000);
    ShowAndClick(text);
    const int end = FirstPieceEnd();
    ASSERT_LT(end, static_cast<int>(text.size()));

    // Right from the last character before it lands after the first one
    // beyond it, Left comes back.
    PutCursor(end - 1);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(Cursor(), end + 2);
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    EXPECT_EQ(Cursor(), end - 1);

    // Backspace just beyond it and Delete just before it each remove one
    // character of the text.
    PutCursor(end + 1);
    Press(Qt::Key_Backspace);
    std::string expected = text;
    expected.erase(static_cast<std::size_t>(end) - 1, 1);
    EXPECT_TRUE(SameText(memo->Text().bytes(), expected));
    EXPECT_EQ(Cursor(), end - 1);
    // The two pieces are one now; the next place follows.
    const int next = FirstPieceEnd();
    PutCursor(next);
    Press(Qt::Key_Delete);
    expected.erase(static_cast<std::size_t>(next), 1);
    EXPECT_TRUE(SameText(memo->Text().bytes(), expected));
}

TEST_F(LongLineTest, WordKeysActAsOnTheWholeLine)
{
    // Each row starts just before or just beyond the place between the first
    // two pieces; the memo must end with the text an editor holding the line
    // whole ends with, its cursor at the same place of the text.
    const std::string text = Repeated("abc de fghij ", 60000);
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const Qt::KeyboardModifiers selectWord = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        const char* name;
        bool beyond;
        Keys keys;
    };
    const Case cases[] = {
        {"Ctrl+Right, X", false, {{Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_X, Qt::NoModifier}}},
        {"Ctrl+Left, X", true, {{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_X, Qt::NoModifier}}},
        {"Ctrl+Shift+Right, X", false, {{Qt::Key_Right, selectWord}, {Qt::Key_X, Qt::NoModifier}}},
        {"Ctrl+Shift+Left, X", true, {{Qt::Key_Left, selectWord}, {Qt::Key_X, Qt::NoModifier}}},
        {"Ctrl+Delete", false, {{Qt::Key_Delete, Qt::ControlModifier}}},
        {"Ctrl+Backspace", true, {{Qt::Key_Backspace, Qt::ControlModifier}}},
        // Back and forth by a word: the selection ends where it started.
        {"Ctrl+Shift+Left, Ctrl+Shift+Right, Backspace", true,
         {{Qt::Key_Left, selectWord}, {Qt::Key_Right, selectWord}, {Qt::Key_Backspace, Qt::NoModifier}}},
    };
    memo->SetMaxLength(0);
    for (const Case& c : cases) {
        ShowAndClick(text);
        const int end = FirstPieceEnd();
        PutCursor(c.beyond ? end + 1 : end);
        QPlainTextEdit whole;
        whole.setPlainText(QString::fromStdString(text));
        QTextCursor wholeCursor = whole.textCursor();
        wholeCursor.setPosition(end);
        whole.setTextCursor(wholeCursor);
        for (const auto& [key, modifiers] : c.keys) {
            Press(key, modifiers);
            QTest::keyClick(&whole, key, modifiers);
        }
        EXPECT_TRUE(SameText(memo->Text().bytes(), whole.toPlainText().toStdString()))
            << c.name;
    }
}

TEST_F(LongLineTest, EnterAndACopyAcrossPiecesKeepTheText)
{
    const std::string text = Repeated("0123456789", 40000);
    ShowAndClick(text);
    const int end = FirstPieceEnd();

    // A copy of a selection over the place between pieces holds no break.
    PutCursor(end - 2);
    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text.substr(static_cast<std::size_t>(end) - 2, 4));

    // Enter there starts a new line; its undo leaves the one line it was.
    PutCursor(end);
    memo->SetMaxLength(0);
    Press(Qt::Key_Return);
    EXPECT_TRUE(SameText(memo->Text().bytes(), text.substr(0, static_cast<std::size_t>(end)) + "\r\n" +
                                                    text.substr(static_cast<std::size_t>(end))));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameText(memo->Text().bytes(), text));
}

// The user's edits of a description set by the program in pieces are undone
// by Ctrl+Z and done again by Ctrl+Y step by step, as in an editor holding
// the line whole; the text the program set is no step to undo.
TEST_F(LongLineTest, UndoAndRedoFollowTheUsersEditsAcrossPieces)
{
    const std::string text = Repeated("abcdefgh ", 19998);
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Keys selectOverThePlace(4, {Qt::Key_Right, Qt::ShiftModifier});
    auto then = [](Keys keys, const Keys& more) {
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    struct Case {
        const char* name;
        int from;  // the text's place, from the first place between pieces
        Keys keys;
        int steps;  // to undo
    };
    const Case cases[] = {
        {"nothing typed", 0, {}, 1},
        {"Ctrl+A, Delete", 0, {{Qt::Key_A, ctrl}, {Qt::Key_Delete, none}}, 1},
        {"Ctrl+A, Delete, a, b", 0, {{Qt::Key_A, ctrl}, {Qt::Key_Delete, none}, {Qt::Key_A, none}, {Qt::Key_B, none}}, 2},
        {"Backspace beyond the place", 0, {{Qt::Key_Backspace, none}}, 1},
        {"Delete before it", 0, {{Qt::Key_Delete, none}}, 1},
        {"Ctrl+Backspace beyond it", 0, {{Qt::Key_Backspace, ctrl}}, 1},
        {"Ctrl+Delete before it", 0, {{Qt::Key_Delete, ctrl}}, 1},
        {"Enter at it", 0, {{Qt::Key_Return, none}}, 1},
        {"a selection over it typed over", -2, then(selectOverThePlace, {{Qt::Key_X, none}}), 1},
        {"a selection over it cut", -2, then(selectOverThePlace, {{Qt::Key_X, ctrl}}), 1},
        {"Backspace twice beyond it, then x", 0, {{Qt::Key_Backspace, none}, {Qt::Key_Backspace, none}, {Qt::Key_X, none}}, 2},
    };
    memo->SetMaxLength(0);
    for (const Case& c : cases) {
        ShowAndClick(text);
        const int end = FirstPieceEnd();
        // Backspace starts just beyond the place, other keys just before it.
        const bool beyond = !c.keys.empty() && c.keys.front().first == Qt::Key_Backspace;
        PutCursor(end + c.from + (beyond ? 1 : 0));
        QPlainTextEdit whole;
        whole.setPlainText(QString::fromStdString(text));
        QTextCursor wholeCursor = whole.textCursor();
        wholeCursor.setPosition(end + c.from);
        whole.setTextCursor(wholeCursor);
        auto both = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            Press(key, modifiers);
            QTest::keyClick(&whole, key, modifiers);
        };
        // The whole line's text as the memo gives it, line breaks as CR LF.
        auto wholeText = [&whole] { return whole.toPlainText().replace("\n", "\r\n").toStdString(); };
        for (const auto& [key, modifiers] : c.keys)
            both(key, modifiers);
        const std::string edited = memo->Text().bytes();
        EXPECT_TRUE(SameText(edited, wholeText())) << c.name;

        for (int step = 1; step <= c.steps; ++step) {
            both(Qt::Key_Z, ctrl);
            EXPECT_TRUE(SameText(memo->Text().bytes(), wholeText())) << c.name << ", undo " << step;
        }
        EXPECT_TRUE(SameText(memo->Text().bytes(), text)) << c.name << ": not all undone";
        for (int step = 1; step <= c.steps; ++step) {
            both(Qt::Key_Y, ctrl);
            EXPECT_TRUE(SameText(memo->Text().bytes(), wholeText())) << c.name << ", redo " << step;
        }
        EXPECT_TRUE(SameText(memo->Text().bytes(), edited)) << c.name << ": not all redone";
    }
}

// An undone join whose step then takes more of the user's edits (two
// Deletes at one place are one step) leaves no stale places between
// pieces: undoing later steps brings the text back as it was.
TEST_F(LongLineTest, AStepGrownAfterAnUndoneJoinIsUndoneWhole)
{
    const std::string text = Repeated("abcdefgh ", 19998 * 2);
    memo->SetMaxLength(0);
    ShowAndClick(text);
    const int end = FirstPieceEnd();
    ASSERT_GT(Editor()->document()->blockCount(), 2) << "not held in three pieces";
    std::string expected = text;
    const auto at = static_cast<std::size_t>(end);

    PutCursor(end);
    Press(Qt::Key_Delete);
    expected.erase(at, 1);
    const std::string firstDelete = expected;
    // A selection over the place between the pieces, deleted, joins them.
    PutCursor(end);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(SameText(memo->Text().bytes(), firstDelete));
    // The next Delete there goes with the first into one step.
    PutCursor(end);
    Press(Qt::Key_Delete);
    expected.erase(at, 1);
    PutCursor(0);
    Press(Qt::Key_X);
    ASSERT_TRUE(SameText(memo->Text().bytes(), "x" + expected));

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameText(memo->Text().bytes(), expected));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SameText(memo->Text().bytes(), text));
}

// Random edits around the places between pieces, with undo and redo among
// them. Each edit leaves the memo with the text and cursor of an editor
// holding the line whole; each undo and redo brings back a text the user
// had, whatever the pieces; undoing all brings back the text the program
// set, and redoing all goes back up through the same texts. The seed is
// fixed, so a failure comes back as it was.
TEST_F(LongLineTest, RandomEditsUndoneAndRedoneAsOnTheWholeLine)
{
    // Three pieces.
    const std::string text = Repeated("abcdefgh ", 33000);
    memo->SetMaxLength(0);
    ShowAndClick(text);
    auto* editor = dynamic_cast<MemoEditor*>(Editor());
    ASSERT_NE(editor, nullptr);
    QPlainTextEdit whole;
    auto wholeText = [&whole] { return whole.toPlainText().replace("\n", "\r\n").toStdString(); };

    // The text's places where the pieces meet, as they are now.
    auto pieceEnds = [&] {
        std::vector<int> ends;
        for (QTextBlock block = editor->document()->firstBlock(); block.next().isValid(); block = block.next()) {
            const int end = block.position() + block.length() - 1;
            if (editor->Pieces().IsPieceBreak(end))
                ends.push_back(editor->Pieces().TextOffset(end));
        }
        return ends;
    };
    std::mt19937 random(20240611);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Puts the memo's cursor at the text's place `from`, selecting to `to`.
    auto select = [&](int from, int to) {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(editor->Pieces().Position(from));
        cursor.setPosition(editor->Pieces().Position(to), QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    };
    auto offset = [&](int position) { return editor->Pieces().TextOffset(position); };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_X, Qt::NoModifier},         {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_Delete, Qt::NoModifier},    {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier},  {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Y, Qt::ControlModifier},
    };
    std::string history;
    auto lastKeys = [&history] { return history.substr(history.size() > 600 ? history.size() - 600 : 0); };
    QApplication::clipboard()->setText(QStringLiteral("pq"));
    for (int round = 0; round < 10; ++round) {
        memo->SetText(String(text));
        std::set<std::string> had = {text};
        history = "round " + std::to_string(round) + ":";
        for (int step = 0; step < 40; ++step) {
            if (below(3) == 0) {
                const std::vector<int> ends = pieceEnds();
                const int length = offset(editor->document()->characterCount() - 1);
                // Mostly a few places around where two pieces meet.
                int from = ends.empty() || below(4) == 0 ? below(length + 1)
                                                         : ends[below(static_cast<int>(ends.size()))] + below(7) - 3;
                from = std::clamp(from, 0, length);
                const int to = below(3) == 0 ? std::clamp(from + below(9) - 4, 0, length) : from;
                select(from, to);
                history += " @" + std::to_string(from) + (to != from ? ":" + std::to_string(to) : "");
            }
            const auto& [key, modifiers] = keys[below(static_cast<int>(std::size(keys)))];
            history += " " + QKeySequence(key | modifiers).toString().toStdString();
            if (modifiers == Qt::ControlModifier && (key == Qt::Key_Z || key == Qt::Key_Y)) {
                Press(key, modifiers);
                ASSERT_TRUE(had.contains(memo->Text().bytes())) << "a text the user never had:" << lastKeys();
                continue;
            }
            // The same key in an editor holding the memo's text whole, the
            // cursor and selection at the same places of the text.
            whole.setPlainText(editor->Text());
            QTextCursor wholeCursor = whole.textCursor();
            wholeCursor.setPosition(offset(editor->textCursor().anchor()));
            wholeCursor.setPosition(offset(editor->textCursor().position()), QTextCursor::KeepAnchor);
            whole.setTextCursor(wholeCursor);
            Press(key, modifiers);
            QTest::keyClick(&whole, key, modifiers);
            std::string edited = memo->Text().bytes();
            ASSERT_TRUE(SameText(edited, wholeText())) << lastKeys();
            ASSERT_EQ(offset(editor->textCursor().position()), whole.textCursor().position()) << lastKeys();
            had.insert(std::move(edited));
        }
        // All the way down and up again.
        const int redoAtTop = editor->document()->availableRedoSteps();
        std::vector<std::string> down = {memo->Text().bytes()};
        while (editor->document()->availableUndoSteps() > 0) {
            Press(Qt::Key_Z, Qt::ControlModifier);
            down.push_back(memo->Text().bytes());
            ASSERT_TRUE(had.contains(down.back())) << "a text the user never had, undo " << down.size() - 1 << ":"
                                                   << lastKeys();
        }
        ASSERT_TRUE(SameText(down.back(), text)) << "not all undone:" << lastKeys();
        for (std::size_t state = down.size() - 1; state > 0; --state) {
            Press(Qt::Key_Y, Qt::ControlModifier);
            ASSERT_TRUE(SameText(memo->Text().bytes(), down[state - 1])) << "redo to undo " << state - 1 << ":"
                                                                         << lastKeys();
        }
        EXPECT_EQ(editor->document()->availableRedoSteps(), redoAtTop);
    }
}

// Accessibility tools read the text as it is: the places between pieces are
// no characters of it, and offsets count the text's characters.
TEST_F(LongLineTest, AccessibilityToolsReadTheTextAsItIs)
{
    const std::string line = Repeated("abcdefgh ", 705881);
    for (const std::string& text : {line, "short\r\n" + line}) {
        ShowAndClick(text);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Editor());
        ASSERT_TRUE(accessible && accessible->textInterface());
        QAccessibleTextInterface* reader = accessible->textInterface();
        std::string plain = text;
        if (plain.starts_with("short\r\n"))
            plain.erase(5, 1);  // a line break reads as "\n"
        EXPECT_EQ(reader->characterCount(), static_cast<int>(plain.size()));
        EXPECT_TRUE(SameText(reader->text(0, reader->characterCount()).toStdString(), plain));
        EXPECT_TRUE(SameText(accessible->text(QAccessible::Value).toStdString(), plain));

        // Around the first place between pieces, which only a line break
        // may come before: the text's offset is the document's position.
        QTextBlock piece = Editor()->document()->firstBlock();
        if (plain.starts_with("short\n"))
            piece = piece.next();
        const int offset = piece.position() + piece.length() - 1;
        PutCursor(offset + 1);
        EXPECT_EQ(reader->cursorPosition(), offset);
        EXPECT_EQ(reader->text(offset - 2, offset + 2).toStdString(), plain.substr(static_cast<std::size_t>(offset) - 2, 4));
        reader->setCursorPosition(offset + 3);
        EXPECT_EQ(Cursor(), offset + 4);
    }
}

TEST_F(LongLineTest, AMemoThatDoesNotWrapKeepsALongLineWhole)
{
    const std::string line(40000, 'a');
    memo->SetWordWrap(false);
    memo->SetText(String(line));
    EXPECT_EQ(Editor()->document()->blockCount(), 1);

    memo->SetWordWrap(true);
    EXPECT_GT(Editor()->document()->blockCount(), 1);
    memo->SetWordWrap(false);
    EXPECT_EQ(Editor()->document()->blockCount(), 1);
    EXPECT_TRUE(SameText(memo->Text().bytes(), line));
}

} // namespace
