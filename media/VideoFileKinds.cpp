/*
 * Returns five lower-case glob patterns, one per container extension.
 */
#include "media/VideoFileKinds.h"

QStringList VideoFilePatterns()
{
    return {QStringLiteral("*.mp4"), QStringLiteral("*.mov"), QStringLiteral("*.mkv"), QStringLiteral("*.avi"),
            QStringLiteral("*.ts")};
}
