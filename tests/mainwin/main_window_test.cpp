// The main window as a first start shows it: captions, rows, initial values
// and the guide text, against what the window must hold.
#include "tests/mainwin/form_fixture.h"

#include <QGuiApplication>
#include <QScreen>

#include <string>
#include <vector>

namespace {

// Adds lookup of components by name, and turns line lists into vectors for comparison with
// CP936-encoded expectations.
class MainWindow : public FormTest {
protected:
    TControl* Control(const char* name) const
    {
        // A missing component, or one that is not a TControl, gives null and fails the expectation
        // here; callers then skip it.
        auto* control = dynamic_cast<TControl*>(form->FindComponent(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static std::vector<String> LinesOf(const TStrings* lines)
    {
        std::vector<String> result;
        for (Integer i = 0; i < lines->Count(); ++i)
            result.push_back(lines->Get(i));
        return result;
    }

    // Each UTF-8 expectation is converted with Cp936 so it compares byte for byte with the
    // window's strings.
    static std::vector<String> Cp936Lines(const std::vector<std::string>& utf8)
    {
        std::vector<String> result;
        for (const std::string& line : utf8)
            result.push_back(Cp936(line));
        return result;
    }
};

TEST_F(MainWindow, FirstStartState)
{
    EXPECT_EQ(form->Caption(), String("Tavimor V1.5"));
    EXPECT_EQ(form->Position(), poDesktopCenter);
    // The design size of 635 by 453 is also what the centring test computes from.
    EXPECT_EQ(form->Width(), 635);
    EXPECT_EQ(form->Height(), 453);
    EXPECT_FALSE(form->Icon()->Empty());

    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);

    // Engine row 0 highlighted, nothing ticked.
    EXPECT_EQ(form->CheckListBox1->ItemIndex(), 0);
    for (Integer row = 0; row < form->CheckListBox1->Items()->Count(); ++row)
        EXPECT_FALSE(form->CheckListBox1->Checked(row)) << row;

    // The first category chosen and shown.
    EXPECT_EQ(form->kind->ItemIndex(), 0);
    EXPECT_EQ(form->kind->Text(), Cp936("广告传播"));

    EXPECT_EQ(form->website->Text(), String("http://"));
    EXPECT_EQ(form->company->Text(), String());
    EXPECT_EQ(form->email->Text(), String());
    EXPECT_EQ(form->name->Text(), String());
    EXPECT_EQ(form->advert->Text(), String());
    // The description box holds at most 200 characters.
    EXPECT_EQ(form->advert->MaxLength(), 200);

    // ASSERT, because panels 0 and 1 are read on the next lines.
    ASSERT_EQ(form->StatusBar1->Panels()->Count(), 2);
    EXPECT_EQ(form->StatusBar1->Panels()->Items(0)->Text(), String());
    EXPECT_EQ(form->StatusBar1->Panels()->Items(1)->Text(), String());

    EXPECT_EQ(form->log->Text(), String());
    EXPECT_EQ(form->log->Lines()->Count(), 0);

    for (TSpeedButton* button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4,
                                 form->SpeedButton5, form->SpeedButton6, form->SpeedButton7})
        EXPECT_TRUE(button->Enabled()) << button->Name().c_str();

    // The dispatcher: never seen, engine index 0.
    EXPECT_FALSE(form->BitBtn1->Visible());
    EXPECT_EQ(form->BitBtn1->Tag(), 0);
    EXPECT_EQ(form->BitBtn1->Caption(), String("BitBtn1"));

    // The manual engine box chooses no row.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
}

TEST_F(MainWindow, FirstShownCentredOnTheDesktop)
{
    form->Show();
    // Within the few pixels that the window system's frame may shift it by.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected left edge is the area's x plus half the spare width; for an area 1920 wide at x
    // 0, that is (1920 - 635) / 2 = 642.
    EXPECT_NEAR(form->Left(), desktop.x() + (desktop.width() - 635) / 2, 4);
    // Likewise vertically: an area 1080 high at y 0 gives (1080 - 453) / 2 = 313.
    EXPECT_NEAR(form->Top(), desktop.y() + (desktop.height() - 453) / 2, 4);
    EXPECT_EQ(form->Width(), 635);
    EXPECT_EQ(form->Height(), 453);
}

TEST_F(MainWindow, CaptionsOfEveryControl)
{
    const struct {
        const char* component;
        const char* caption;
    } captions[] = {
        {"TabSheet1", "网站登陆发布"},
        {"TabSheet2", "网站发布记录"},
        {"TabSheet3", "软件使用指南"},
        {"Label2", "自动登陆中文搜索引擎站点"},
        {"Label3", "网站信息内容区域"},
        {"SpeedButton1", "全部选择"},
        {"SpeedButton2", "反向选择"},
        {"SpeedButton3", "单一发布"},
        {"SpeedButton4", "批量发布"},
        {"SpeedButton5", "终止发布"},
        {"SpeedButton6", "查阅结果"},
        {"Label1", "站点标题："},
        {"Label4", "网站地址："},
        {"Label5", "电子邮件："},
        {"Label10", "联系人名："},
        {"Label11", "站点类目："},
        {"Label9", "站点描述："},
        {"Label6", "手工登陆中文搜索引擎站点"},
        {"SpeedButton7", "点击访问"},
        {"Panel4", "网站自动登陆失败搜索引擎站点列表"},
        {"Label12", "Tavimor V1.5"},
    };
    for (const auto& expected : captions) {
        // A missing component has already failed inside Control; here it is skipped so that null
        // is never dereferenced.
        if (TControl* control = Control(expected.component)) {
            EXPECT_EQ(control->Caption(), Cp936(expected.caption)) << expected.component;
        }
    }

    EXPECT_TRUE(form->Label12->Font()->Style() & fsBold);
    EXPECT_EQ(form->GroupBox1->Caption(), String());
}

TEST_F(MainWindow, EngineRowsInEngineIndexOrder)
{
    const std::vector<std::string> names = {"01雅虎中国", "02飓风搜索", "03百度在线",
                                            "04鸽子搜索", "05悠游搜索", "06联想搜索"};
    const TStrings* rows = form->CheckListBox1->Items();
    ASSERT_EQ(rows->Count(), 6);
    for (Integer row = 0; row < 6; ++row) {
        // Number and name, then the domain in square brackets, no blanks.
        const std::string text = rows->Get(row).bytes();
        const std::string prefix = Cp936(names[row]).bytes() + "[";
        // compare returns 0 only when the row begins with the number, the name and the '['.
        EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << row;
        EXPECT_EQ(text.back(), ']') << row;
        EXPECT_EQ(text.find(' '), std::string::npos) << row;
        // At least one character must come between '[' and ']', so the domain is never empty.
        EXPECT_GT(text.size(), prefix.size() + 1) << row;
    }
}

TEST_F(MainWindow, CategoryRowsInCategoryIndexOrder)
{
    const std::vector<std::string> categories = {
        "广告传播", "农业", "建筑及装饰", "文化/艺术/科技/教育", "烟酒饮食", "工商服务", "化学工业",
        "邮政电信", "电脑网络", "电子商务", "电子及电气", "能源工业", "视听娱乐", "环保",
        "房地产", "服装首饰", "工业用品及工具", "机械/仪器仪表", "医疗保健", "综合性集团", "安全保安",
        "体育健身", "纺织印染", "商业贸易", "交通及运输"};
    // Compared as whole vectors, so the count, the order and every text must all match.
    EXPECT_EQ(LinesOf(form->kind->Items()), Cp936Lines(categories));
}

TEST_F(MainWindow, GuideTextLineByLine)
{
    const std::vector<std::string> guide = {
        "        《Tavimor》V1.5 使用指南",
        "",
        "1.问：《Tavimor》能发布到多少个检索站点？",
        "",
        "答：视不同版本而定，我们在推出新版本时都会添加一些",
        "最新的搜索引擎登陆站点。用户可以将网站发布到指定的",
        "某个或某些或全部检索站点，采用自动登陆方式时整个过",
        "程是全自动进行的。有些搜索引擎限制软件自动登陆如网",
        "易Darnix引擎，此时只能采用手工加注方式。",
        "",
        "2.问：为何有时会出现个别站点网站登陆失败？",
        "  ",
        "答：因为搜索引擎的临时维护或关闭以及网络堵塞等都会",
        "造成个别站点有时无法工作，发布失败日志会详细记录发",
        "布失败站点的名称和失败原因。用户可以另选时间将发布",
        "失败的站点重新发布一遍。",
        "",
        "3.问：为何出现发送成功却无法在搜索引擎上检索到？",
        "",
        "答：个别站点对信息需要审核后才能公布，因此不是实时",
        "的，另外如果您的信息字段内容未填写或填写不符合规范",
        "也可能导致有些站点拒绝将网站收录。发布正确的真实的",
        "网站信息是必须遵守的社会道德和法律规范的要求。",
        "",
    };
    const std::vector<String> lines = LinesOf(form->Memo2->Lines());
    // ASSERT keeps the indexes in the loop below within range; the messages number lines from 1.
    ASSERT_EQ(lines.size(), guide.size());
    for (std::size_t i = 0; i < guide.size(); ++i)
        EXPECT_EQ(lines[i], Cp936(guide[i])) << "line " << i + 1;
}

TEST_F(MainWindow, PopupMenuItemsInDisplayOrder)
{
    const struct {
        TMenuItem* item;
        const char* caption;
        bool enabled;
    } items[] = {
        {form->N1, "显示主窗口(&M)", false},
        {form->N2, "最小化显示(&N)", true},
        {form->N3, "反馈改进意见(&F)", true},
        {form->N4, "访问软件主页(&V)", true},
        {form->N5, "关于Tavimor(&A)", true},
    };
    TMenuItem* root = form->PopupMenu1->Items();
    ASSERT_EQ(root->Count(), 5);
    for (Integer i = 0; i < 5; ++i) {
        // Item identity is checked, not just the caption, so the display order really is N1 to N5.
        EXPECT_EQ(root->Items(i), items[i].item) << i;
        EXPECT_EQ(items[i].item->Caption(), Cp936(items[i].caption)) << i;
        EXPECT_EQ(items[i].item->Enabled(), items[i].enabled) << i;
    }
}

TEST_F(MainWindow, OutlineSizes)
{
    const struct {
        const char* component;
        Integer width;   // -1: not fixed
        Integer height;  // -1: not fixed
    } sizes[] = {
        {"StatusBar1", -1, 19},   {"Panel3", -1, 25},      {"Panel7", -1, 212},     {"Panel8", -1, 28},
        {"CheckListBox1", 177, -1}, {"Panel1", 104, -1},   {"ComboBox1", 329, -1},  {"Memo2", 321, -1},
        {"Panel4", -1, 25},       {"GroupBox1", 247, 329}, {"Image1", 66, 46},      {"Image2", 188, 18},
    };
    for (const auto& expected : sizes) {
        TControl* control = Control(expected.component);
        if (!control)
            continue;
        if (expected.width >= 0) {
            EXPECT_EQ(control->Width(), expected.width) << expected.component;
        }
        if (expected.height >= 0) {
            EXPECT_EQ(control->Height(), expected.height) << expected.component;
        }
    }
    // Only the six action buttons have a fixed width; SpeedButton7 widens with the window, so just
    // its glyph count is checked.
    for (TSpeedButton* button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4,
                                 form->SpeedButton5, form->SpeedButton6}) {
        EXPECT_EQ(button->Width(), 73) << button->Name().c_str();
        EXPECT_EQ(button->Height(), 22) << button->Name().c_str();
        EXPECT_EQ(button->NumGlyphs(), 2) << button->Name().c_str();
    }
    EXPECT_EQ(form->SpeedButton7->NumGlyphs(), 2);
    EXPECT_EQ(form->StatusBar1->Panels()->Items(0)->Width(), 284);
    EXPECT_EQ(form->StatusBar1->Panels()->Items(1)->Width(), 50);
    // The pictures' own sizes equal the 66 by 46 and 188 by 18 listed for the image controls in
    // the table.
    EXPECT_EQ(form->Image1->Picture()->Width(), 66);
    EXPECT_EQ(form->Image1->Picture()->Height(), 46);
    EXPECT_EQ(form->Image2->Picture()->Width(), 188);
    EXPECT_EQ(form->Image2->Picture()->Height(), 18);
}

TEST_F(MainWindow, HyperlinksOpenPlaceholderAddresses)
{
    for (TcwHyperLink* link : {form->cwHyperLink1, form->cwHyperLink4, form->cwHyperLink6, form->cwHyperLink3}) {
        const std::string url = link->URL().bytes();
        EXPECT_EQ(url.rfind("http://", 0), 0u) << link->Name().c_str();
        const std::string host = url.substr(7, url.find('/', 7) - 7);
        // ends_with also accepts subdomains of the two reserved names.
        const bool reserved = host.ends_with("example.com") || host.ends_with("example.org");
        EXPECT_TRUE(reserved) << url;
        EXPECT_FALSE(link->Caption().IsEmpty()) << link->Name().c_str();
    }
}

TEST_F(MainWindow, WidenedWindowWidensTheDetailBoxes)
{
    const Integer before = form->company->Width();
    const Integer visitBefore = form->SpeedButton7->Width();
    const Integer groupBefore = form->GroupBox1->Width();
    // Widening by 100 must widen the detail boxes, the visit button and GroupBox1 by the same 100,
    // while the engine list and the guide memo keep their design widths.
    form->SetWidth(form->Width() + 100);
    EXPECT_EQ(form->company->Width(), before + 100);
    EXPECT_EQ(form->kind->Width(), before + 100);
    EXPECT_EQ(form->SpeedButton7->Width(), visitBefore + 100);
    EXPECT_EQ(form->GroupBox1->Width(), groupBefore + 100);
    EXPECT_EQ(form->CheckListBox1->Width(), 177);
    EXPECT_EQ(form->Memo2->Width(), 321);
}

// The guard is the window's last component, so its check runs after every
// other component's start-up, and it ends a second copy.
TEST_F(MainWindow, TheGuardIsTheLastComponentAndEndsASecondCopy)
{
    ASSERT_NE(form->XJustOne1, nullptr);
    EXPECT_EQ(form->FindComponent("XJustOne1"), form->XJustOne1);
    // Components lists components in creation order, so the last index is the one created last.
    EXPECT_EQ(form->Components(form->ComponentCount() - 1), form->XJustOne1);
    EXPECT_TRUE(form->XJustOne1->Terminate());
    EXPECT_FALSE(form->XJustOne1->AlreadyExist());
}

TEST_F(MainWindow, FormCreateHighlightsTheFirstEngineAndCategory)
{
    // The highlight, a tick and the category are disturbed first, so the checks afterwards show
    // what FormCreate resets.
    form->CheckListBox1->SetItemIndex(4);
    form->CheckListBox1->SetChecked(2, true);
    form->kind->SetItemIndex(-1);

    // The handler is called directly, with the form itself as the sender.
    form->FormCreate(form);

    EXPECT_EQ(form->CheckListBox1->ItemIndex(), 0);
    EXPECT_FALSE(form->CheckListBox1->Checked(0));
    EXPECT_TRUE(form->CheckListBox1->Checked(2));  // ticks are not FormCreate's
    EXPECT_EQ(form->kind->ItemIndex(), 0);
    EXPECT_EQ(form->kind->Text(), Cp936("广告传播"));
}

TEST_F(MainWindow, TheHttpClientHasTheSettingsTheGetReliesOn)
{
    // The GET's reply goes to "google.txt" in the current folder, and the
    // client gives up after a minute without progress.
    ASSERT_NE(form->NMHTTP1, nullptr);
    EXPECT_EQ(form->NMHTTP1->TimeOut(), 60000);
    EXPECT_EQ(form->NMHTTP1->Body(), String("google.txt"));
    // Reply headers go to Head.txt, next to the body file.
    EXPECT_EQ(form->NMHTTP1->Header(), String("Head.txt"));
    EXPECT_TRUE(form->NMHTTP1->InputFileMode());
    EXPECT_FALSE(form->NMHTTP1->OutputFileMode());
}

} // namespace
