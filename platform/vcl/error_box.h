// The box in which the application shows an exception: the text under the
// given caption, an error icon and an OK button; through the dialog
// responder when one is installed. Internal to the layer.
#pragma once

#include "platform/vcl/system.h"

void ShowErrorBox(const String& caption, const String& text);
