/*
 * Keeps one copy of the program running per executable file name: Loaded, which runs once the
 * layout has been read, creates a named mutex and reports a clash through AlreadyExist, and the
 * destructor closes the handle only when this copy created the mutex.
 */
#include "components/justone/JustOne.h"

#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/sysutils.h"
#include "platform/win/mutex.h"

TXJustOne::TXJustOne(TComponent* AOwner) : TComponent(AOwner)
{
    // Terminate starts out true here, over the field's initializer, so a second copy ends unless
    // the layout turns it off.
    FTerminate = true;
}

TXJustOne::~TXJustOne()
{
    if (OwnsMutex)
        CloseHandle(MutexHandle);
}

void TXJustOne::Loaded()
{
    TComponent::Loaded();
    OwnsMutex = false;
    const String name = ExtractFileName(Application->ExeName());
    MutexHandle = CreateMutexA(nullptr, FALSE, name.c_str());
    // Read straight after the create call, since a later API call may overwrite the last error; a
    // handle comes back even when the mutex already existed, so both the error code and a zero
    // handle are tested.
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || MutexHandle == 0) {
        FAlreadyExist(this);
        if (FTerminate)
            Application->Terminate();
    } else {
        OwnsMutex = true;
    }
}

// Terminate has no default, so the layout always states it.
static const bool registered = Publish<TXJustOne>("TXJustOne", "TComponent")
    .Property("Terminate", &TXJustOne::SetTerminate)
    .Event("AlreadyExist", &TXJustOne::SetAlreadyExist)
    .Done();
