// The labels of the guide tab as they are drawn: each hyperlink with its
// underline, and Label12's caption visibly bold.
#include "tests/mainwin/form_fixture.h"

#include <QImage>
#include <QWidget>

namespace {

using LabelLook = FormTest;

// The control drawn on white, in its own size.
QImage Drawn(TControl* control)
{
    QWidget* widget = control->Widget();
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

long Ink(const QImage& image)
{
    long ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    return ink;
}

// From the first to the last column with any ink.
int InkWidth(const QImage& image)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last - first + 1;
}

// The underline is a row of the link's blue across (nearly) the whole text.
TEST_F(LabelLook, HyperlinksShowTheirUnderline)
{
    for (TcwHyperLink* link : {form->cwHyperLink1, form->cwHyperLink4, form->cwHyperLink6, form->cwHyperLink3}) {
        const QImage image = Drawn(link);
        int widestBlueRow = 0;
        for (int y = 0; y < image.height(); ++y) {
            int blue = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                blue += c.blue() > 200 && c.red() < 100 && c.green() < 100;
            }
            widestBlueRow = std::max(widestBlueRow, blue);
        }
        EXPECT_GE(widestBlueRow, image.width() * 9 / 10)
            << link->Name().c_str() << ": no underline in its " << image.width() << " x " << image.height() << " pixels";
    }
}

// Bold text is darker and takes more room than the same caption in the
// regular weight: a bold face's letters are wider, and emboldening that
// adds no width hardly shows at 12 pixels.
TEST_F(LabelLook, Label12IsDrawnBolderThanRegularText)
{
    TLabel regular(nullptr);
    regular.Font()->Assign(form->Label12->Font());
    regular.Font()->SetStyle(0);
    regular.SetCaption(form->Label12->Caption());

    const QImage bold = Drawn(form->Label12);
    const QImage plain = Drawn(&regular);
    EXPECT_GE(Ink(bold), Ink(plain) * 13 / 10);
    EXPECT_GT(InkWidth(bold), InkWidth(plain));
}

} // namespace
