// The application object: the message loop, the main form, exception
// reporting and the taskbar entry.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/win/windows.h"

#include <functional>

class TForm;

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

    // Runs the message loop until the main form closes or Terminate is taken.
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

    void Minimize();
    void Restore();
    TNotifyEvent OnMinimize;

private:
    void AddForm(TForm* form);

    String title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

// Runs program code called from the toolkit: any exception it raises goes to
// Application->HandleException and never further.
void RunGuarded(TObject* sender, const std::function<void()>& code);
