// A description of one very long line, as a settings file may hold it: the
// window shows, the description is kept byte for byte, and the user's
// edits of it are undone and redone.
#include "tests/settings/settings_fixture.h"

#include "tests/support/keyboard_input.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Ends the test program with `what` when not stopped within `limit`: the
// start it watches cannot be interrupted from within.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, const char* what)
        : thread_([this, limit, what] {
              std::unique_lock lock(mutex_);
              if (!stop_.wait_for(lock, limit, [this] { return stopped_; })) {
                  std::fprintf(stderr, "%s\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        stop_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopped_ = false;
    std::thread thread_;
};

TEST_F(SettingsTest, TenMegabyteOneLineDescriptionShowsWithinSeconds)
{
    const std::string description(10 * 1024 * 1024, 'a');  // no break opportunity anywhere
    WriteFile("postmemo.ini", description);

    // Only a hang is caught here; how long the start takes is measured by
    // bench/mainwin ("10 MB one line").
    {
        Watchdog watchdog(std::chrono::seconds(20), "the window with a 10 MB description was not shown within 20 s");
        Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget(), 5000)) << "the window was not shown";
    }
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    EXPECT_TRUE(form->advert->Text().bytes() == description) << "the description shown is not the file's";

    ASSERT_TRUE(CloseWindow());
    const std::string saved = ReadFile("postmemo.ini");
    EXPECT_TRUE(saved == description) << "the close wrote " << saved.size() << " bytes, not the description";
}

// A description longer than 16,384 characters on one line, cleared by
// mistake with Ctrl+A and Delete: Ctrl+Z brings it back and Ctrl+Y clears it
// again, and the close saves what the box then shows.
TEST_F(SettingsTest, EditsOfALongDescriptionAreUndoneAndRedone)
{
    std::string description;
    for (int i = 0; i < 2222; ++i)
        description += "abcdefgh ";  // 19,998 bytes
    using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const Keys clear = {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier}};
    const Keys undo = {{Qt::Key_Z, Qt::ControlModifier}};
    const Keys redo = {{Qt::Key_Y, Qt::ControlModifier}};
    struct Case {
        const char* name;
        std::vector<Keys> keys;
        std::string saved;
    };
    const Case cases[] = {
        {"Ctrl+Z without an edit", {undo}, description},
        {"Ctrl+A, Delete, Ctrl+Z", {clear, undo}, description},
        {"Ctrl+A, Delete, Ctrl+Z, Ctrl+Y", {clear, undo, redo}, ""},
        {"Ctrl+A, Delete, x, Ctrl+Z, Ctrl+Z", {clear, {{Qt::Key_X, Qt::NoModifier}}, undo, undo}, description},
    };
    for (const Case& c : cases) {
        WriteFile("postmemo.ini", description);
        Start();
        QWidget* focused = testsupport::ClickInto(form->advert->Widget());
        for (const Keys& keys : c.keys) {
            for (const auto& [key, modifiers] : keys)
                QTest::keyClick(focused, key, modifiers);
        }
        ASSERT_TRUE(CloseWindow()) << c.name;
        const std::string saved = ReadFile("postmemo.ini");
        EXPECT_TRUE(saved == c.saved) << c.name << ": the close wrote " << saved.size() << " bytes, not "
                                      << c.saved.size();
    }
}

// The blank after the last word of a full line hangs past the box's edge. A
// Windows memo that wraps never scrolls sideways to show the caret after
// it, which would cut the first letters off every line. Descriptions of 1
// to 40 words, the caret put at the end by Ctrl+End: some fill their last
// line whatever the font's widths.
TEST_F(SettingsTest, TheDescriptionBoxNeverScrollsSideways)
{
    for (int words = 1; words <= 40; ++words) {
        std::string description;
        for (int i = 0; i < words; ++i)
            description += "abcdefgh ";
        WriteFile("postmemo.ini", description);
        Start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget(), 5000)) << "the window did not become active";
        auto* editor = static_cast<QPlainTextEdit*>(form->advert->Widget());
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(editor->textCursor().position(), static_cast<int>(description.size()))
            << "the click and Ctrl+End did not put the caret at the end";
        EXPECT_EQ(editor->horizontalScrollBar()->value(), 0) << "with " << words << " words";
        ASSERT_TRUE(CloseWindow());
    }
}

} // namespace
