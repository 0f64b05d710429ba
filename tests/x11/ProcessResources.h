// What a window that is gone must have given back: counts of this
// process's open file descriptors and of its live shared-memory segments.
#pragma once

namespace x11::test {

int OpenFileDescriptors();
int SharedSegments();

}  // namespace x11::test
