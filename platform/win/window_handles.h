// Window handles of the layer: a number for each Qt object that stands for
// a window (a form, the application window, a hidden message window), so
// that the program's HWND calls can find the object. Internal to the layer.
#pragma once

#include "platform/win/windows.h"

class QObject;

// The handle of `object`, made on first request; it is forgotten when the
// object is destroyed. Never 0.
HWND HandleOfWindowObject(QObject* object);
// The object behind a handle; nullptr for 0, an unknown or a dead handle.
QObject* WindowObjectOf(HWND handle);
