/*
 * Defines the logging categories used by media code and players.
 */
#include "media/MediaLog.h"

Q_LOGGING_CATEGORY(lcMedia, "norva.media")
Q_LOGGING_CATEGORY(lcPlayer, "norva.player")
