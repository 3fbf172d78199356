// The yardstick: a plain Qt Widgets window with the controls of the main
// window (same kinds, counts, texts, pictures and places), built directly.
#include "bench/mainwin/shown_probe.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHBoxLayout>

namespace {

// Joins the build-time VELNORT_RESOURCES folder and `name` with a slash. Nothing checks that the
// file exists, so a missing file yields a null pixmap or icon where the path is used.
QString Resource(const char* name)
{
    return QStringLiteral(VELNORT_RESOURCES "/") + QString::fromUtf8(name);
}

// Places a label by coordinates inside `parent`, which owns it through Qt's parent-child deletion,
// so callers may drop the pointer.
QLabel* Label(QWidget* parent, int x, int y, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(x, y);
    return label;
}

// Flat tool button with its icon beside its text and a fixed 22-pixel height. Only the left half
// of the glyph image becomes the icon, so a 32x16 bitmap gives a 16x16 icon.
QToolButton* SpeedButton(QWidget* parent, int x, int y, int width, const char* text, const char* glyph)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(QString::fromUtf8(text));
    const QPixmap both(Resource(glyph));
    button->setIcon(QIcon(both.copy(0, 0, both.width() / 2, both.height())));
    button->setGeometry(x, y, width, 22);
    return button;
}

// Sunken frame whose children are placed by coordinates; callers fix its height or width so that
// the layout it sits in keeps it at that size.
QFrame* Panel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

// Stacks a 25-pixel header, a 212-pixel row (engine list, button column, details) and a 28-pixel
// manual strip. A trailing stretch widget takes any spare height, so the fixed strips stay at the
// top.
QWidget* SubmissionTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QFrame* header = Panel(tab);
    header->setFixedHeight(25);
    Label(header, 8, 7, "自动登陆中文搜索引擎站点");
    Label(header, 289, 7, "网站信息内容区域");
    column->addWidget(header);

    auto* middle = new QWidget(tab);
    middle->setFixedHeight(212);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* engines = new QListWidget(middle);
    engines->setFixedWidth(177);
    // Each item is made checkable and starts unchecked, and row 0 is current, so the list paints
    // check boxes and a selection.
    for (const char* text : {"01雅虎中国[yahoo.com.cn]", "02飓风搜索[zjxwc.com]", "03百度在线[baidu.com]",
                             "04鸽子搜索[google.com]", "05悠游搜索[goyoyo.com]", "06联想搜索[fm365.com]"}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text), engines);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    engines->setCurrentRow(0);
    row->addWidget(engines);
    QFrame* buttons = Panel(middle);
    buttons->setFixedWidth(104);
    const char* captions[] = {"全部选择", "反向选择", "单一发布", "批量发布", "终止发布", "查阅结果"};
    const char* glyphs[] = {"glyph_selectall.bmp", "glyph_invert.bmp", "glyph_single.bmp",
                            "glyph_batch.bmp",     "glyph_stop.bmp",   "glyph_results.bmp"};
    // Buttons are 33 pixels apart from y 10. The sixth starts at 10 + 33*5 = 175 and ends at 197,
    // inside the 212-pixel column.
    for (int i = 0; i < 6; ++i)
        SpeedButton(buttons, 15, 10 + 33 * i, 73, captions[i], glyphs[i]);
    row->addWidget(buttons);
    auto* details = new QWidget(middle);
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QWidget(details);
    boxes->setFixedHeight(140);
    const char* labels[] = {"站点标题：", "网站地址：", "电子邮件：", "联系人名："};
    // Label and edit rows are 23 pixels apart, with each edit 4 pixels above its label's y. Only
    // the second edit (i == 1) starts with text.
    for (int i = 0; i < 4; ++i) {
        Label(boxes, 8, 8 + 23 * i, labels[i]);
        auto* edit = new QLineEdit(i == 1 ? QStringLiteral("http://") : QString(), boxes);
        edit->setGeometry(72, 4 + 23 * i, 258, 21);
    }
    Label(boxes, 8, 100, "站点类目：");
    auto* kind = new QComboBox(boxes);
    kind->setEditable(true);
    kind->setGeometry(72, 96, 258, 21);
    for (const char* text : {"广告传播", "农业", "建筑及装饰", "文化/艺术/科技/教育", "烟酒饮食", "工商服务", "化学工业",
                             "邮政电信", "电脑网络", "电子商务", "电子及电气", "能源工业", "视听娱乐", "环保", "房地产",
                             "服装首饰", "工业用品及工具", "机械/仪器仪表", "医疗保健", "综合性集团", "安全保安",
                             "体育健身", "纺织印染", "商业贸易", "交通及运输"})
        kind->addItem(QString::fromUtf8(text));
    kind->setCurrentIndex(0);
    Label(boxes, 8, 124, "站点描述：");
    detailColumn->addWidget(boxes);
    // Sits below the fixed 140-pixel boxes and takes the rest of the details column's height.
    detailColumn->addWidget(new QPlainTextEdit(details));
    row->addWidget(details);
    column->addWidget(middle);

    QFrame* manual = Panel(tab);
    manual->setFixedHeight(28);
    Label(manual, 8, 8, "手工登陆中文搜索引擎站点");
    auto* engineBox = new QComboBox(manual);
    engineBox->setEditable(true);
    engineBox->setGeometry(156, 4, 329, 21);
    SpeedButton(manual, 490, 3, 121, "点击访问", "glyph_visit.bmp");
    column->addWidget(manual);
    column->addWidget(new QWidget(tab), 1);

    // Created and hidden at once, so the tab holds this widget without showing it.
    auto* hidden = new QPushButton(QStringLiteral("BitBtn1"), tab);
    hidden->hide();
    return tab;
}

// A centred 25-pixel heading over a text pane that fills the rest of the tab.
QWidget* LogTab()
{
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(QString::fromUtf8("网站自动登陆失败搜索引擎站点列表"), tab);
    header->setFixedHeight(25);
    header->setAlignment(Qt::AlignCenter);
    column->addWidget(header);
    column->addWidget(new QPlainTextEdit(tab));
    return tab;
}

// The text pane is fixed at 321 pixels. The side widget gets stretch 1, so it takes the remaining
// width and places its group box by coordinates.
QWidget* GuideTab()
{
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    auto* guide = new QPlainTextEdit(tab);
    guide->setFixedWidth(321);
    guide->setPlainText(QString::fromUtf8(
        "        《Tavimor》V1.5 使用指南\n\n1.问：《Tavimor》能发布到多少个检索站点？\n\n"
        "答：视不同版本而定，我们在推出新版本时都会添加一些\n最新的搜索引擎登陆站点。用户可以将网站发布到指定的\n"
        "某个或某些或全部检索站点，采用自动登陆方式时整个过\n程是全自动进行的。有些搜索引擎限制软件自动登陆如网\n"
        "易Darnix引擎，此时只能采用手工加注方式。\n\n2.问：为何有时会出现个别站点网站登陆失败？\n  \n"
        "答：因为搜索引擎的临时维护或关闭以及网络堵塞等都会\n造成个别站点有时无法工作，发布失败日志会详细记录发\n"
        "布失败站点的名称和失败原因。用户可以另选时间将发布\n失败的站点重新发布一遍。\n\n"
        "3.问：为何出现发送成功却无法在搜索引擎上检索到？\n\n答：个别站点对信息需要审核后才能公布，因此不是实时\n"
        "的，另外如果您的信息字段内容未填写或填写不符合规范\n也可能导致有些站点拒绝将网站收录。发布正确的真实的\n"
        "网站信息是必须遵守的社会道德和法律规范的要求。\n"));
    row->addWidget(guide);
    auto* side = new QWidget(tab);
    auto* group = new QGroupBox(side);
    group->setGeometry(24, 8, 247, 329);
    auto* logo = new QLabel(group);
    logo->setPixmap(QPixmap(Resource("logo.jpg")));
    logo->setGeometry(90, 20, 66, 46);
    auto* title = Label(group, 84, 76, "Tavimor V1.5");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* line = new QFrame(group);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(12, 100, 223, 2);
    auto* credit = new QLabel(group);
    credit->setPixmap(QPixmap(Resource("credit.jpg")));
    credit->setGeometry(29, 114, 188, 18);
    const char* links[] = {"软件主页：www.example.com", "镜像站点：mirror1.example.org",
                           "镜像站点：mirror2.example.org", "联系方式：电话与传真"};
    // Links sit 30 pixels apart from y 156. Each copies its own label's font and sets underline,
    // so no other label's font changes.
    for (int i = 0; i < 4; ++i) {
        QLabel* link = Label(group, 29, 156 + 30 * i, links[i]);
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
    }
    row->addWidget(side, 1);
    return tab;
}

}  // namespace

// The probe is installed right after the application exists and before any window, so it sees the
// first Expose event. The font is set before any widget is built, so each widget inherits it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShownProbe::Install();
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QApplication::setWindowIcon(QIcon(Resource("velnort.ico")));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavimor V1.5"));
    window.resize(627, 426);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pages = new QTabWidget(&window);
    pages->addTab(SubmissionTab(), QString::fromUtf8("网站登陆发布"));
    pages->addTab(LogTab(), QString::fromUtf8("网站发布记录"));
    pages->addTab(GuideTab(), QString::fromUtf8("软件使用指南"));
    column->addWidget(pages, 1);
    // The two sections split the bar's width by stretch 284 to 50, about 85% to 15%.
    auto* status = new QStatusBar(&window);
    status->setFixedHeight(19);
    status->addWidget(new QLabel(status), 284);
    status->addWidget(new QLabel(status), 50);
    column->addWidget(status);

    // Five actions are added, and the first is disabled. The menu is not attached to any widget in
    // this code.
    QMenu menu;
    for (const char* text : {"显示主窗口(&M)", "最小化显示(&N)", "反馈改进意见(&F)", "访问软件主页(&V)", "关于Tavimor(&A)"})
        menu.addAction(QString::fromUtf8(text));
    menu.actions().first()->setEnabled(false);

    // In a measured run, exec does not return normally: the probe prints the clock at the first
    // exposure and ends the process with _exit(0).
    window.show();
    return app.exec();
}
