// A description of one very long line, as a settings file may hold it: the
// window shows, and the description is kept byte for byte.
#include "tests/settings/settings_fixture.h"

#include <QTest>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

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

} // namespace
