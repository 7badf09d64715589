/*
 * Defines the logging category that the thumbnail code's debug messages go to.
 */
#include "thumbs/ThumbsLog.h"

Q_LOGGING_CATEGORY(lcThumbs, "norva.thumbs")
