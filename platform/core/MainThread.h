#pragma once
#include <functional>

// Runs the function on the application's main thread and returns when it has run; inline when
// called on the main thread (or when no application object exists).
void invokeOnMainAndWait(const std::function<void()> &function);
