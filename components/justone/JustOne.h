// The single-instance guard: once the layout that holds it has been read, it
// creates a mutex named after the program's file name; when a copy started
// from a file of that name already holds it (or it cannot be created), it
// raises AlreadyExist and, while Terminate is set, ends the application.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/win/windows.h"

class TXJustOne : public TComponent {
public:
    explicit TXJustOne(TComponent* AOwner);
    ~TXJustOne() override;

    Boolean Terminate() const { return FTerminate; }
    void SetTerminate(Boolean Value) { FTerminate = Value; }
    const TNotifyEvent& AlreadyExist() const { return FAlreadyExist; }
    void SetAlreadyExist(TNotifyEvent Value) { FAlreadyExist = Value; }

protected:
    void Loaded() override;

private:
    Boolean FTerminate = false;
    TNotifyEvent FAlreadyExist;
    // What the create call returned, whatever the outcome; closed only when
    // this copy created the mutex, so another copy's mutex stays open (and in
    // existence) until this process ends.
    HANDLE MutexHandle = 0;
    Boolean OwnsMutex = false;
};
