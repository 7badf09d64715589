#include "files/CameraFileName.h"

CameraFileKind CameraFileKindOf(const QString& name)
{
    if (name.contains(QLatin1String(".mp4")))
        return CameraFileKind::Video;
    if (name.contains(QLatin1String(".jpg")))
        return CameraFileKind::Picture;
    return CameraFileKind::Unknown;
}

bool IsSafeCameraFileName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
