#include "files/SelectedFile.h"

#include "files/CameraFileName.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

bool MakeSelectedFile(const QString& name, int row, SelectedFile& file)
{
    const int maxLength = int(sizeof file.name) - 1;
    if (name.size() > maxLength || !IsSafeCameraFileName(name))
        return false;
    // toLatin1() would turn such a character into '?', which in a command or
    // a URL names a different file than the one the user picked.
    const bool latin1 = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (!latin1)
        return false;
    const QByteArray bytes = name.toLatin1();
    std::memset(file.name, 0, sizeof file.name);
    std::memcpy(file.name, bytes.constData(), size_t(bytes.size()));
    file.row = row;
    return true;
}

QString SelectedFileName(const SelectedFile& file)
{
    return QString::fromLatin1(file.name, int(qstrnlen(file.name, sizeof file.name)));
}
