// The application object (the message loop, the main form, exception
// reporting, the taskbar entry) and forms, the program's windows.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/layout.h"
#include "platform/win/windows.h"

#include <functional>
#include <memory>
#include <string>

class QEventLoop;
class QObject;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TMethodEvent<void(TObject* Sender, TCloseAction& Action)>;

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
public:
    // A form with nothing on it, hidden.
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Width and Height are the outer size, frame and caption included.
    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
    Integer ClientWidth() const override;
    Integer ClientHeight() const override;
    void SetClientWidth(Integer value) override;
    void SetClientHeight(Integer value) override;

    // Showing makes the form the active window; the first show places it
    // as Position asks. The main form hidden to the tray (its taskbar entry
    // hidden first) is minimised instead where the desktop has no tray.
    void SetVisible(bool visible) override;
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TIcon* Icon() { return &icon_; }
    void SetIconData(const std::string& bytes);

    // Asks OnClose what to do; the main form's close ends the application.
    // An exception from OnClose leaves the form as it was.
    void Close();
    // Frees the form once the message loop is back.
    void Release();

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    void SetOnCreate(TNotifyEvent event) { OnCreate = std::move(event); }
    void SetOnClose(TCloseEvent event) { OnClose = std::move(event); }

protected:
    // Reads the embedded layout `layoutName` into this form, then runs
    // OnCreate; an exception from OnCreate is shown and creation goes on.
    void InitializeFromLayout(const TPublished& published, const std::string& layoutName);

    String GetText() const override;
    void SetTextValue(const String& text) override;
    void WidgetResized() override;

private:
    friend class FormWidget;
    void PlaceOnFirstShow();
    // Puts a window first shown maximised where a first show in the normal
    // state places it, once it is first back to its normal size.
    void PlaceWhenRestored();
    bool GoesToAMissingTray() const;

    TPosition position_ = poDesigned;
    TIcon icon_;
    bool placed_ = false;
    // First shown maximised: where its outer corner goes when it is first
    // restored, as a first show in the normal state places it, and its
    // outer size then.
    enum class FirstRestore { None, Pending, ShownMaximised };
    FirstRestore firstRestore_ = FirstRestore::None;
    Integer restoredLeft_ = 0, restoredTop_ = 0, restoredWidth_ = 0, restoredHeight_ = 0;
    // Minimised in place of a hide to a tray the desktop does not have.
    bool minimisedForTray_ = false;
};

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    void Initialize();
    const String& Title() const { return title_; }
    void SetTitle(const String& title);

    // Creates a form owned by the application; the first becomes the main form.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        reference = new Form(this);
        AddForm(reference);
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form as the launcher asked, runs the message loop until
    // the main form closes or Terminate is taken, then frees the forms.
    void Run();
    // Handles every pending message once, then returns.
    void ProcessMessages();
    // Posts a quit request; nothing ends before the message loop takes it,
    // also when it is posted before the loop starts.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Shows the exception being handled (call inside a catch block) in the
    // error box: its text, a full stop added when the last character's code
    // is above that of the full stop, caption the application's title.
    void HandleException(TObject* sender);

    String ExeName() const;
    HWND Handle() const;

    // Minimising raises OnMinimize, after the fact, only when the
    // application was not minimised yet; Restore undoes it (nothing when the
    // application is not minimised).
    void Minimize();
    void Restore();
    bool Minimized() const { return minimized_; }
    TNotifyEvent OnMinimize;

    // The window manager minimised the main form.
    void MainFormMinimized();
    // The window manager brought the main form back from its minimised state.
    void MainFormRestored() { minimized_ = false; }
    // The window that carries the taskbar entry (Handle), as an object.
    QObject* WindowObject() const { return window_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class ApplicationWindow;
    void AddForm(TForm* form);
    void ShowMainForm();
    void QuitRequested();

    String title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool minimized_ = false;
    int showCommand_ = 1;
    QObject* window_ = nullptr;
    QEventLoop* mainLoop_ = nullptr;
};

extern TApplication* Application;

// The end of the program, after Run: frees the toolkit's application object.
// The web engine's threads stop only then; left running while the process
// exits, they can corrupt the heap that static destructors free.
void DoneApplication();

// Runs program code called from the toolkit: any exception it raises goes to
// Application->HandleException and never further.
void RunGuarded(TObject* sender, const std::function<void()>& code);
