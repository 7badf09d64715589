#include "files/CameraFileName.h"

#include <algorithm>

CameraFileKind CameraFileKindOf(const QString& name)
{
    if (name.contains(QLatin1String(".mp4")))
        return CameraFileKind::Video;
    if (name.contains(QLatin1String(".jpg")))
        return CameraFileKind::Picture;
    return CameraFileKind::Unknown;
}

namespace {

// Marks that turn the direction of the text around them: a name holding one
// shows its characters in another order than they are, so a listed file can
// pass for another.
bool IsDirectionMark(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F
        || u == 0x061C;
}

}  // namespace

bool IsSafeCameraFileName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || IsDirectionMark(c))
            return false;
    }
    return true;
}

bool CanNameInCommands(const QString& name)
{
    const int maxLength = 255;
    return name.size() <= maxLength && IsSafeCameraFileName(name) &&
           std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}
