// Starts the browser engine once per process, the first time a view is made.
#pragma once

void StartBrowserEngine();
