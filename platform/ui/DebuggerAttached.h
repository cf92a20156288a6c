#pragma once
// Whether a debugger traces this process (the TracerPid line of /proc/self/status).

namespace qor {
bool IsDebuggerAttached();
}  // namespace qor
