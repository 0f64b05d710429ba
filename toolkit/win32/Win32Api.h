// The Windows headers as the window code uses them: Unicode entry points,
// no min/max macros, nothing of the rarely used parts. Included only by the
// .cpp files of this folder and by tests, never by a header the editor sees
// (windows.h defines macros such as CreateWindow that clash with its names).
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
