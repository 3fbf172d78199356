#include "platform/vcl/forms.h"

#include "platform/vcl/application_window.h"
#include "platform/vcl/error_box.h"
#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/sysutils.h"
#include "platform/win/window_handles.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdlib>
#include <exception>

// Never freed: forms still alive at exit go with the process, so no widget
// outlives the toolkit during static destruction.
TApplication* Application = new TApplication(nullptr);

namespace {

// The launcher's show command for the main form, as Windows passes it to a
// program: 3 maximised, 7 minimised without activation, anything else normal.
// Linux has no such thing, so a launcher sets VCL_SHOW_COMMAND.
int StartupShowCommand()
{
    const char* value = std::getenv("VCL_SHOW_COMMAND");
    if (!value)
        return 1;
    const int command = std::atoi(value);
    return command == 3 || command == 7 ? command : 1;
}

// The toolkit's own texts (the edit boxes' context menus) in the language of
// the system's locale, as the platform shows its standard menus; English,
// the toolkit's own, where no translation is installed.
void LoadToolkitTranslations(QCoreApplication* application)
{
    const QString name = QStringLiteral("toolkit translations");
    if (application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QTranslator(application);
    translator->setObjectName(name);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

// ----------------------------------------------------------- ApplicationWindow

QEvent::Type ApplicationWindow::QuitEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ApplicationWindow::PostQuit()
{
    QCoreApplication::postEvent(this, new QEvent(QuitEventType()));
}

void ApplicationWindow::customEvent(QEvent* event)
{
    if (event->type() == QuitEventType())
        application_->QuitRequested();
}

void ApplicationWindow::SetTaskbarEntryVisible(bool visible)
{
    taskbarEntryVisible_ = visible;
}

// --------------------------------------------------------------- TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner), window_(new ApplicationWindow(this)) {}

TApplication::~TApplication()
{
    DestroyComponents();
    delete window_;
}

void TApplication::Initialize()
{
    if (!QApplication::instance()) {
        static std::string programName = ExecutablePath().bytes();
        static char* argv[] = {programName.data(), nullptr};
        static int argc = 1;
        new QApplication(argc, argv);
    }
    LoadToolkitTranslations(QCoreApplication::instance());
    // The main form's close ends the program, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);
    // Dialogs and controls without a font of their own use the Chinese
    // system font.
    QApplication::setFont(ToQFont(TFont()));
    showCommand_ = StartupShowCommand();
}

void TApplication::SetTitle(const String& title)
{
    title_ = title;
}

void TApplication::AddForm(TForm* form)
{
    if (mainForm_)
        return;
    mainForm_ = form;
    if (!form->Icon()->Empty() && QApplication::instance())
        QApplication::setWindowIcon(IconImage(*form->Icon()));
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == mainForm_)
        mainForm_ = nullptr;
}

void TApplication::ShowMainForm()
{
    if (!mainForm_)
        return;
    if (showCommand_ == 7) {
        Minimize();
        return;
    }
    if (showCommand_ == 3)
        mainForm_->SetWindowState(wsMaximized);
    mainForm_->Show();
}

void TApplication::Run()
{
    RunGuarded(this, [this] { ShowMainForm(); });
    if (!terminated_) {
        QEventLoop loop;
        mainLoop_ = &loop;
        loop.exec();
        mainLoop_ = nullptr;
    }
    // The end of the program: the forms, and with them every component.
    // Freeing what it owns tells the application nothing, so the main form
    // is forgotten here; a later Run's first form is the main form again.
    DestroyComponents();
    mainForm_ = nullptr;
    // The quit request is used up; a later Run (in a test) starts afresh.
    terminated_ = false;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    static_cast<ApplicationWindow*>(window_)->PostQuit();
}

void TApplication::QuitRequested()
{
    terminated_ = true;
    // Loops nested in the main one (a dialog, a transfer's wait) finish
    // first; the main loop ends when control is back in it.
    if (mainLoop_)
        mainLoop_->exit(0);
}

void TApplication::HandleException(TObject*)
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    String message;
    try {
        std::rethrow_exception(current);
    } catch (const Exception& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = String(error.what());
    } catch (...) {
        message = "Unknown exception";
    }
    if (!message.IsEmpty() && static_cast<unsigned char>(message[message.Length()]) > '.')
        message += '.';
    try {
        ShowErrorBox(title_, message);
    } catch (...) {
        // A failing error box must not take the message loop down with it.
    }
}

String TApplication::ExeName() const
{
    return ExecutablePath();
}

HWND TApplication::Handle() const
{
    return HandleOfWindowObject(window_);
}

void TApplication::Minimize()
{
    if (minimized_)
        return;
    minimized_ = true;
    // Only a window on the screen shrinks. One that was never shown (a start
    // minimised) must not carry the minimised state to the window system: it
    // would come up iconified when first shown, and that minimise would send
    // it back to the tray.
    if (mainForm_ && mainForm_->Widget() && mainForm_->Widget()->isVisible())
        mainForm_->SetWindowState(wsMinimized);
    OnMinimize(this);
}

void TApplication::MainFormMinimized()
{
    if (minimized_)
        return;
    minimized_ = true;
    // After the window manager's change is through: the handler may hide
    // the window.
    QTimer::singleShot(0, window_, [this] { RunGuarded(this, [this] { OnMinimize(this); }); });
}

void TApplication::Restore()
{
    if (!minimized_)
        return;
    minimized_ = false;
    if (mainForm_ && mainForm_->WindowState() == wsMinimized) {
        QWidget* widget = mainForm_->Widget();
        if (widget)
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    }
}

void DoneApplication()
{
    delete QCoreApplication::instance();
}

void RunGuarded(TObject* sender, const std::function<void()>& code)
{
    try {
        code();
    } catch (...) {
        if (Application)
            Application->HandleException(sender);
    }
}
