#pragma once

#include <QtGlobal>

// How the camera settings dialog ended, as bits: the main window restarts
// the live view for a new resolution and asks for a restart of the program
// when the camera's network changed.
enum Tag_ReturnCode : quint8 {
    RET_NULL = 0,
    RET_NORMAL = 1,
    RET_NET_UPDETED = 2,
    RET_RESOLUTION_UPDATED = 4,
    RET_STOP = 255,
};
