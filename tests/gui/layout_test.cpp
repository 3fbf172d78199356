/*
 * Builds a form from an embedded text layout and checks what the layout loader produces. Each
 * test's SetUp registers the layout and the two image files it names as embedded files. The
 * TTestForm constructor then loads the layout, and Published() tells the loader which pointer
 * field each named component fills and which member function each event name runs. The tests cover
 * alignment and anchoring across a resize, pages, status panels, the picture, the button glyph, an
 * error thrown from OnCreate, the popup menu and font mapping.
 */
#include "gui_fixture.h"

#include "platform/vcl/buttons.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/jpeg_decoder.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/stdctrls.h"
#include "tests/support/popup_menu_watch.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// Every object name with a pointer field must match a Field name in Published(), and every
// OnCreate or OnClick value must match a Method name. The file names must match those registered
// in SetUp. The tests expect this 408x327 window to give a 400x300 client area. Edit1 spans 10 to
// 390 and Button1 spans 392 to 400, so both sit on the client's right edge before the resize.
const char* const kLayout = R"(
object TestForm: TTestForm
  Width = 408
  Height = 327
  Caption = '测试窗口'
  Font.Height = -12
  Font.Name = '宋体'
  Font.Charset = GB2312_CHARSET
  OnCreate = FormCreate
  object Panel1: TPanel
    Align = alTop
    Height = 30
    object Edit1: TEdit
      Left = 10
      Top = 4
      Width = 380
      Anchors = [akLeft, akTop, akRight]
      Text = 'http://'
    end
    object Button1: TSpeedButton
      Left = 392
      Top = 4
      Width = 8
      Anchors = [akTop, akRight]
      Glyph = file 'glyph.bmp'
      NumGlyphs = 2
      OnClick = ButtonClick
    end
  end
  object PageControl1: TPageControl
    Align = alClient
    ActivePage = Sheet2
    object Sheet1: TTabSheet
      Caption = '第一页'
    end
    object Sheet2: TTabSheet
      Caption = '第二页'
      object Image1: TImage
        AutoSize = True
        Picture = file 'picture.jpg'
      end
    end
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Width = 100
      end
      item
        Width = 50
      end>
  end
  object Menu1: TPopupMenu
    object N1: TMenuItem
      Caption = '显示(&M)'
      Enabled = False
      OnClick = ItemClick
    end
    object N2: TMenuItem
      Caption = '隐藏(&N)'
      OnClick = ItemClick
    end
  end
end
)";

// Writes the image into an in-memory byte array in the given format, and returns those bytes as
// the embedded file's contents.
std::string ImageFile(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

class TTestForm : public TForm {
public:
    // Static, so a test can set it before the constructor runs FormCreate; LayoutTest::SetUp
    // resets it so one test's value does not carry into the next.
    static inline bool failCreate = false;

    // The default member initializers run before this body, so the loader's assignments are not
    // overwritten by them. When the constructor returns, the components exist and FormCreate has
    // already run.
    explicit TTestForm(TComponent* owner) : TForm(owner) { InitializeFromLayout(Published(), "test_form.layout"); }

    TPanel* Panel1 = nullptr;
    TEdit* Edit1 = nullptr;
    TSpeedButton* Button1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* Sheet2 = nullptr;
    TImage* Image1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TPopupMenu* Menu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N2 = nullptr;

    // Set before the throw, so it is true even when OnCreate fails.
    bool created = false;
    // Senders in the order their OnClick handlers ran.
    std::vector<TObject*> clicks;

    void FormCreate(TObject*)
    {
        created = true;
        if (failCreate)
            throw EFOpenError("postinfo.ini");
    }
    void ItemClick(TObject* sender) { clicks.push_back(sender); }
    void ButtonClick(TObject* sender) { clicks.push_back(sender); }

private:
    // Maps layout names to this object's fields and handlers. The Method entries bind `this`, so
    // the returned table is only good for this instance.
    TPublished Published()
    {
        TPublished p;
        p.Field("Panel1", Panel1);
        p.Field("Edit1", Edit1);
        p.Field("Button1", Button1);
        p.Field("PageControl1", PageControl1);
        p.Field("Sheet2", Sheet2);
        p.Field("Image1", Image1);
        p.Field("StatusBar1", StatusBar1);
        p.Field("Menu1", Menu1);
        p.Field("N1", N1);
        p.Field("N2", N2);
        p.Method("FormCreate", this, &TTestForm::FormCreate);
        p.Method("ItemClick", this, &TTestForm::ItemClick);
        p.Method("ButtonClick", this, &TTestForm::ButtonClick);
        return p;
    }
};

// Runs at namespace-scope initialization, before any test, so the layout's class name TTestForm
// can be resolved. The bool only holds the call's result.
const bool registered = Publish<TTestForm>("TTestForm", "TForm").Done();

class LayoutTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TTestForm::failCreate = false;
        RegisterEmbeddedFile("test_form.layout", kLayout);
        // A 66x46 solid fill. The tests check the picture keeps this size and, because JPEG is
        // lossy, check the colour only to within 8.
        QImage picture(66, 46, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        RegisterEmbeddedFile("picture.jpg", ImageFile(picture, "JPG"));
        // Two 8x8 states: white background, a black dot normal, a grey one disabled.
        QImage glyph(16, 8, QImage::Format_RGB32);
        // Pixel (3,3) lies in the left 8x8 state and pixel (11,3), which is 3+8, lies at the same
        // spot of the right state. NumGlyphs = 2 splits the 16 pixels into the two states.
        glyph.fill(Qt::white);
        glyph.setPixel(3, 3, qRgb(0, 0, 0));
        glyph.setPixel(11, 3, qRgb(128, 128, 128));
        RegisterEmbeddedFile("glyph.bmp", ImageFile(glyph, "BMP"));
    }
};

TEST_F(LayoutTest, ControlsAreAlignedAndAnchoredEdgesFollowTheWindow)
{
    TTestForm form(nullptr);
    ASSERT_TRUE(form.created);
    EXPECT_EQ(form.Caption(), Cp936("测试窗口"));
    EXPECT_EQ(form.ClientWidth(), 400);
    EXPECT_EQ(form.ClientHeight(), 300);

    // Top strip, bottom bar, the page control between them.
    EXPECT_EQ(form.Panel1->Parent(), &form);
    EXPECT_EQ((std::vector<Integer>{form.Panel1->Top(), form.Panel1->Width(), form.Panel1->Height()}),
              (std::vector<Integer>{0, 400, 30}));
    // The status bar sits at the bottom, taken here as 19 high. So it starts at 300-19 = 281, and
    // the client-aligned page control fills 300-30-19 = 251.
    EXPECT_EQ(form.StatusBar1->Top(), 300 - 19);
    EXPECT_EQ(form.StatusBar1->Width(), 400);
    EXPECT_EQ(form.PageControl1->Top(), 30);
    EXPECT_EQ(form.PageControl1->Height(), 300 - 30 - 19);
    EXPECT_EQ(form.Edit1->Parent(), form.Panel1);
    EXPECT_EQ(form.Edit1->Text(), String("http://"));

    // The client grows to 500x350. Edit1 widens from 380 to 480, and Button1 moves from 392 to
    // 492.
    form.SetWidth(form.Width() + 100);
    form.SetHeight(form.Height() + 50);
    EXPECT_EQ(form.Panel1->Width(), 500);
    EXPECT_EQ(form.Edit1->Left(), 10);
    EXPECT_EQ(form.Edit1->Width(), 480);  // both edges anchored: it widens
    EXPECT_EQ(form.Button1->Left(), 492);  // right edge only: it moves
    EXPECT_EQ(form.StatusBar1->Top(), 350 - 19);
    EXPECT_EQ(form.PageControl1->Height(), 350 - 30 - 19);
    EXPECT_EQ(form.Sheet2->Width(), form.PageControl1->Width() - 8);
}

TEST_F(LayoutTest, PagesPanelsPicturesAndGlyphs)
{
    TTestForm form(nullptr);
    EXPECT_EQ(form.PageControl1->PageCount(), 2);
    EXPECT_EQ(form.PageControl1->ActivePage(), form.Sheet2);
    EXPECT_EQ(form.PageControl1->ActivePageIndex(), 1);
    form.PageControl1->SetActivePageIndex(0);
    EXPECT_EQ(form.PageControl1->ActivePageIndex(), 0);
    // Switching to page 0 must hide Sheet2 within the page control.
    EXPECT_FALSE(form.Sheet2->Widget()->isVisibleTo(form.PageControl1->Widget()));

    ASSERT_EQ(form.StatusBar1->Panels()->Count(), 2);
    EXPECT_EQ(form.StatusBar1->Panels()->Items(0)->Width(), 100);
    // The layout gives the panels no text, so the first one reads back empty.
    EXPECT_EQ(form.StatusBar1->Panels()->Items(0)->Text(), String());

    // The JPEG comes through libjpeg at its own size.
    EXPECT_EQ(form.Image1->Width(), 66);
    EXPECT_EQ(form.Image1->Height(), 46);
    // (30,20) lies well inside the 66x46 picture.
    const QColor pixel = PictureImage(*form.Image1->Picture()).pixelColor(30, 20);
    EXPECT_NEAR(pixel.red(), 200, 8);
    EXPECT_NEAR(pixel.green(), 30, 8);

    // Two glyph states, the background colour transparent.
    const QIcon icon = static_cast<QToolButton*>(form.Button1->Widget())->icon();
    const QImage normal = icon.pixmap(QSize(8, 8), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(8, 8), QIcon::Disabled).toImage();
    // The white corner pixel comes back fully transparent, which shows the background colour is
    // the one made transparent.
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0);
    EXPECT_EQ(normal.pixelColor(3, 3), QColor(0, 0, 0));
    EXPECT_EQ(disabled.pixelColor(3, 3), QColor(128, 128, 128));

    // A real click on the Qt button runs ButtonClick with Button1 as the sender.
    static_cast<QToolButton*>(form.Button1->Widget())->click();
    EXPECT_EQ(form.clicks, std::vector<TObject*>{form.Button1});
}

// An exception from OnCreate is reported through the dialog responder as an application error.
// Construction still completes and loads the later components, such as StatusBar1.
TEST_F(LayoutTest, AnErrorInOnCreateIsShownAndTheFormStillComes)
{
    TTestForm::failCreate = true;
    TTestForm form(nullptr);
    EXPECT_TRUE(form.created);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, TDialogRecord::Kind::ApplicationError);
    EXPECT_EQ(dialogs[0].text, String("Cannot open file postinfo.ini."));
    EXPECT_NE(form.StatusBar1, nullptr);
}

TEST_F(LayoutTest, MenuItemsClickOnlyWhileEnabledAndPopupReturnsOnceClosed)
{
    TTestForm form(nullptr);
    ASSERT_EQ(form.Menu1->Items()->Count(), 2);
    EXPECT_EQ(form.Menu1->Items()->Items(0), form.N1);
    EXPECT_FALSE(form.N1->Enabled());
    EXPECT_EQ(form.N1->Action()->text(), QStringLiteral("显示(&M)"));

    // N1 is disabled by the layout, so Click runs no handler.
    form.N1->Click();
    EXPECT_TRUE(form.clicks.empty());
    form.N2->Click();
    EXPECT_EQ(form.clicks, std::vector<TObject*>{form.N2});
    form.clicks.clear();

    bool menuWasOpen = false;
    // The watch runs its callback while the popup is open, so the key is sent to the live menu.
    // Popup only returns after that.
    const testsupport::PopupMenuWatch watch([&](QWidget* menu) {
        menuWasOpen = true;
        // The access key of the second item chooses it.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
        QApplication::sendEvent(menu, &key);
    });
    form.Menu1->Popup(100, 100);
    EXPECT_TRUE(menuWasOpen);
    // The chosen item's OnClick is queued, and ProcessMessages below delivers it.
    EXPECT_TRUE(form.clicks.empty());  // the command comes after the menu has closed
    Application->ProcessMessages();
    EXPECT_EQ(form.clicks, std::vector<TObject*>{form.N2});
}

// A plain TEST without GuiTest, so it initializes the application itself. Either of the two
// families is accepted, and a default TFont must map to a 12-pixel font.
TEST(FontMapping, TheChineseSystemFontMapsToAnInstalledCjkFont)
{
    Application->Initialize();
    const QString family = MappedFontFamily(Cp936("宋体"), GB2312_CHARSET);
    EXPECT_TRUE(family == QStringLiteral("AR PL UMing CN") || family == QStringLiteral("WenQuanYi Zen Hei")) << family.toStdString();
    EXPECT_EQ(ToQFont(TFont()).pixelSize(), 12);
}

} // namespace
