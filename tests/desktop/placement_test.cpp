// Where the window manager (openbox) shows the program's windows: a message
// box wide enough for its title, and a window started maximised that comes
// back, when the user restores it, where a normal start puts it.
#include "main_window_on_desktop.h"

#include "platform/vcl/dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using namespace std::chrono_literals;
using testsupport::WaitUntil;

namespace {

// The title bar of a shown window as the screen shows it.
QImage TitleBar(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    return screen.copy(frame.x(), frame.y(), frame.width(), window->geometry().top() - frame.top());
}

int Difference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The picture of the title in the middle of a title bar wide enough for
// it: the columns whose pixels differ from their row's background.
QImage TitlePicture(const QImage& bar)
{
    const int from = bar.width() / 4, to = bar.width() * 3 / 4;
    int left = to, right = from;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = from; x < to; ++x)
            if (Difference(bar.pixel(x, y), bar.pixel(from, y)) > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return left < right ? bar.copy(left, 0, right - left + 1, bar.height()) : QImage();
}

// Whether `picture` stands somewhere in `bar`, pixel for pixel but for a
// little smoothing.
bool Shows(const QImage& bar, const QImage& picture)
{
    if (picture.isNull() || bar.height() != picture.height())
        return false;
    for (int x = 0; x + picture.width() <= bar.width(); ++x) {
        long difference = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int i = 0; i < picture.width(); ++i)
                difference += Difference(bar.pixel(x + i, y), picture.pixel(i, y));
        if (difference <= 6L * picture.width() * picture.height())
            return true;
    }
    return false;
}

using Placement = MainWindowOnADesktop;

// The main window's title bar, wide enough, shows the title whole; a short
// box, the one the single run shows without a highlighted engine, must show
// the same picture of it.
TEST_F(Placement, AShortMessageBoxShowsItsTitleWhole)
{
    ShowActive();
    WaitUntil([] { return false; }, 500ms);
    const QImage title = TitlePicture(TitleBar(form->Widget()));
    ASSERT_FALSE(title.isNull()) << "no title in the main window's title bar";

    QImage boxBar;
    int boxWidth = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        WaitUntil([&] { return (box = QApplication::activeWindow()) && box != form->Widget(); }, 10s);
        if (!box)
            return;
        WaitUntil([] { return false; }, 500ms);
        boxBar = TitleBar(box);
        boxWidth = box->frameGeometry().width();
        box->close();
    });
    ShowMessage(Cp936("请先选择一个搜索引擎站点"));
    ASSERT_FALSE(boxBar.isNull()) << "the box did not become the active window";
    EXPECT_TRUE(Shows(boxBar, title)) << "the title is cut in a box " << boxWidth << " pixels wide";
}

// Started maximised (the launcher's show command 3), the window is brought
// back to normal by the user, a double click on its title bar: it must
// stand where a normal start centres its outer frame.
class StartMaximised : public MainWindowOnADesktop {
protected:
    void SetUp() override
    {
        setenv("VCL_SHOW_COMMAND", "3", 1);
        MainWindowOnADesktop::SetUp();
    }
    void TearDown() override
    {
        unsetenv("VCL_SHOW_COMMAND");
        MainWindowOnADesktop::TearDown();
    }
};

TEST_F(StartMaximised, RestoredTheWindowStandsWhereANormalStartCentresIt)
{
    bool maximised = false;
    QRect frame;
    QPoint centred;
    QTimer::singleShot(0, [&] {
        QWidget* widget = form->Widget();
        maximised = WaitUntil([&] { return widget->isActiveWindow() && form->WindowState() == wsMaximized; }, 10s);
        WaitUntil([] { return false; }, 500ms);
        const QRect bar = widget->frameGeometry();
        desktop->Run("xdotool mousemove " + std::to_string(bar.center().x()) + " " + std::to_string(bar.top() + 5) +
                     " click --repeat 2 --delay 80 1");
        WaitUntil([&] { return form->WindowState() == wsNormal && widget->width() < 700; }, 10s);
        // The window manager's restore and any move after it.
        QRect last;
        int same = 0;
        WaitUntil(
            [&] {
                WaitUntil([] { return false; }, 150ms);
                same = widget->frameGeometry() == last ? same + 1 : 0;
                last = widget->frameGeometry();
                return same >= 4;
            },
            10s);
        frame = last;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        centred = QPoint(area.x() + (area.width() - form->Width()) / 2, area.y() + (area.height() - form->Height()) / 2);
        Application->Terminate();
    });
    Application->Run();
    // The end of the run freed the window with the other components.
    Form1 = nullptr;

    ASSERT_TRUE(maximised) << "the window did not come up maximised and active";
    EXPECT_EQ(frame.topLeft(), centred) << "frame at " << frame.x() << "," << frame.y() << " size " << frame.width()
                                        << "x" << frame.height();
}

}  // namespace
