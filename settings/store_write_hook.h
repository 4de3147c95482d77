// Test use only; the program never calls this. Lets a test make the store's string writes fail,
// or end the process in the middle of a change, without touching the database underneath.
// RegPutString (and RegPutLongString) asks the hook once the key exists and before it writes the value: false
// makes that write fail (the key stays created), and a hook may end the process itself. An empty hook removes
// it. Any thread; the hook runs inside the store's lock.
#pragma once

#include <functional>

using StringWriteHook = std::function<bool()>;

void SetStringWriteHookForTests(StringWriteHook hook);
