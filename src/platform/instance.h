#pragma once
#include <QString>

namespace platform {

// The per-user single-instance rule. The first call takes a lock that the kernel releases when
// the process ends, however it ends; later calls answer from that lock.
// True only when another instance of this user's program holds the lock. When no lock can be
// made at all, it answers false: better two instances than none.
bool anotherInstanceRuns();

// The private directory the lock lives in: $XDG_RUNTIME_DIR when it is an absolute directory of
// ours with mode 0700, else our own 0700 directory under the temp dir. Empty if neither is safe.
QString privateRuntimeDirectory();

// Points $XDG_RUNTIME_DIR at that directory when the variable is unset or unsafe, so that Qt
// neither warns about it nor makes a directory of its own under the temp dir.
void adoptPrivateRuntimeDirectory();

} // namespace platform
