#include "platform/vcl/forms.h"

#include "platform/vcl/application_window.h"
#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/qt_text.h"
#include "platform/win/notification_area.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// The frame of a Windows form around its client area: a 4-pixel border on
// each side and a 19-pixel caption. Width and Height count it, as the
// program's sizes do.
constexpr Integer kFrameWidth = 8;
constexpr Integer kFrameHeight = 27;

} // namespace

// The top-level window of a form: its close button and minimise go to the form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}
    void Detach() { form_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The form decides; the window stays until it does.
        event->ignore();
        if (form_)
            RunGuarded(form_, [this] { form_->Close(); });
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || !form_)
            return;
        form_->PlaceWhenRestored();
        if (Application->MainForm() != form_)
            return;
        if (isMinimized())
            Application->MainFormMinimized();
        else
            Application->MainFormRestored();
    }

private:
    TForm* form_;
};

TForm::TForm(TComponent* owner) : TWinControl(owner, new FormWidget(this))
{
    SetBounds(0, 0, 640 + kFrameWidth, 480 + kFrameHeight);
}

TForm::~TForm()
{
    // The controls go while the window that holds them still stands.
    DestroyComponents();
    if (auto* widget = dynamic_cast<FormWidget*>(Widget()))
        widget->Detach();
}

void TForm::SetBounds(Integer left, Integer top, Integer width, Integer height)
{
    StoreBounds(left, top, width, height);
    if (QWidget* widget = Widget()) {
        widget->move(left, top);
        widget->resize(std::max(0, width - kFrameWidth), std::max(0, height - kFrameHeight));
    }
    ClientResized();
}

Integer TForm::ClientWidth() const
{
    return std::max(0, Width() - kFrameWidth);
}

Integer TForm::ClientHeight() const
{
    return std::max(0, Height() - kFrameHeight);
}

void TForm::SetClientWidth(Integer value)
{
    SetWidth(value + kFrameWidth);
}

void TForm::SetClientHeight(Integer value)
{
    SetHeight(value + kFrameHeight);
}

void TForm::WidgetResized()
{
    QWidget* widget = Widget();
    if (!widget)
        return;
    const QRect frame = widget->frameGeometry();
    StoreBounds(frame.x(), frame.y(), widget->width() + kFrameWidth, widget->height() + kFrameHeight);
    ClientResized();
    PlaceWhenRestored();
}

void TForm::PlaceWhenRestored()
{
    QWidget* widget = Widget();
    if (firstRestore_ == FirstRestore::None || !widget->isVisible())
        return;
    if (widget->windowState() & Qt::WindowMaximized) {
        firstRestore_ = FirstRestore::ShownMaximised;
        return;
    }
    if (firstRestore_ != FirstRestore::ShownMaximised || widget->isMinimized() ||
        widget->size() != QSize(restoredWidth_ - kFrameWidth, restoredHeight_ - kFrameHeight))
        return;
    firstRestore_ = FirstRestore::None;
    // Once the window manager has told the frame of the restored window.
    QTimer::singleShot(0, widget, [this, widget] { widget->move(restoredLeft_, restoredTop_); });
}

String TForm::GetText() const
{
    return Widget() ? FromQString(Widget()->windowTitle()) : String();
}

void TForm::SetTextValue(const String& text)
{
    if (Widget())
        Widget()->setWindowTitle(ToQString(text));
}

void TForm::SetIconData(const std::string& bytes)
{
    icon_.LoadFromData(bytes);
    if (Widget())
        Widget()->setWindowIcon(IconImage(icon_));
}

void TForm::PlaceOnFirstShow()
{
    if (placed_)
        return;
    placed_ = true;
    QWidget* widget = Widget();
    if (!widget)
        return;
    if (position_ == poDesktopCenter || position_ == poScreenCenter || position_ == poMainFormCenter) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect desktop = screen->availableGeometry();
        const Integer left = desktop.x() + (desktop.width() - Width()) / 2;
        const Integer top = desktop.y() + (desktop.height() - Height()) / 2;
        // A window mapped maximised never stood in its normal place: the
        // window manager takes the corner asked for as that of the client
        // area and would bring the window back a title bar higher. (Read
        // before the move, which takes the state back to normal until the
        // window is shown.)
        if (widget->windowState() & Qt::WindowMaximized) {
            firstRestore_ = FirstRestore::Pending;
            restoredLeft_ = left;
            restoredTop_ = top;
            restoredWidth_ = Width();
            restoredHeight_ = Height();
        }
        SetBounds(left, top, Width(), Height());
    }
}

// The main form hidden while its taskbar entry is hidden goes to the tray.
bool TForm::GoesToAMissingTray() const
{
    const auto* window = static_cast<ApplicationWindow*>(Application->WindowObject());
    return Application->MainForm() == this && !window->TaskbarEntryVisible() && !NotificationAreaAvailable();
}

void TForm::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
    QWidget* widget = Widget();
    if (!widget)
        return;
    if (!visible) {
        if (GoesToAMissingTray()) {
            // No tray icon could bring it back: it waits minimised in the
            // taskbar instead.
            minimisedForTray_ = true;
            PlaceOnFirstShow();
            widget->setWindowState(widget->windowState() | Qt::WindowMinimized);
            widget->show();
            return;
        }
        widget->hide();
        return;
    }
    // Showing a window that stands already changes nothing: it is neither
    // raised nor activated over the window the user works in.
    if (widget->isVisible() && !minimisedForTray_)
        return;
    if (minimisedForTray_) {
        minimisedForTray_ = false;
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    }
    PlaceOnFirstShow();
    widget->show();
    widget->raise();
    widget->activateWindow();
}

TWindowState TForm::WindowState() const
{
    const QWidget* widget = Widget();
    if (!widget)
        return wsNormal;
    if (widget->windowState() & Qt::WindowMinimized)
        return wsMinimized;
    return widget->windowState() & Qt::WindowMaximized ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    QWidget* widget = Widget();
    if (!widget)
        return;
    Qt::WindowStates states = widget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized)
        states |= Qt::WindowMinimized | (widget->windowState() & Qt::WindowMaximized);
    else if (state == wsMaximized)
        states |= Qt::WindowMaximized;
    widget->setWindowState(states);
}

void TForm::Close()
{
    TCloseAction action = caHide;
    OnClose(this, action);
    if (action == caNone)
        return;
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    case caNone: break;
    }
}

void TForm::Release()
{
    if (QWidget* widget = Widget())
        QTimer::singleShot(0, widget, [this] { delete this; });
}

void TForm::InitializeFromLayout(const TPublished& published, const std::string& layoutName)
{
    const std::string* layout = FindEmbeddedFile(layoutName);
    if (!layout)
        throw Exception(String("Resource " + layoutName + " not found"));
    TLayoutReader::Read(this, published, *layout);
    RunGuarded(this, [this] { OnCreate(this); });
}

// ------------------------------------------------------------ the layout names

namespace {

const bool registered = Publish<TForm>("TForm", "TWinControl")
                            .Property("Caption", &TControl::SetCaption)
                            .Enum("Position", &TForm::SetPosition,
                                  {{"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poDefaultPosOnly", poDefaultPosOnly},
                                   {"poDefaultSizeOnly", poDefaultSizeOnly}, {"poScreenCenter", poScreenCenter},
                                   {"poDesktopCenter", poDesktopCenter}, {"poMainFormCenter", poMainFormCenter},
                                   {"poOwnerFormCenter", poOwnerFormCenter}})
                            .Enum("WindowState", &TForm::SetWindowState,
                                  {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}})
                            .File("Icon", &TForm::SetIconData)
                            .Event("OnCreate", &TForm::SetOnCreate)
                            .Event("OnClose", &TForm::SetOnClose)
                            .Done();

} // namespace
