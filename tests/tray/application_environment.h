// The application object for the tray tests, and the dialogs it showed.
#pragma once

#include "platform/vcl/dialogs.h"

#include <vector>

// Every dialog shown since the test program started, in order.
std::vector<TDialogRecord>& ShownDialogs();
