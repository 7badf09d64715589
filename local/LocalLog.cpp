/*
 * Defines the logging category that the settings file code traces under.
 */
#include "local/LocalLog.h"

Q_LOGGING_CATEGORY(lcLocal, "norva.local")
