/*
 * Finds the per-user data folder and makes it the current directory.
 */
#include "app/UserFolder.h"

#include <QDir>
#include <QStandardPaths>

QString UserFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/norva-dvr");
}

bool EnterUserFolder(QString& error)
{
    const QString folder = UserFolderPath();
    // mkpath also succeeds when the folder already exists, so an existing folder passes straight
    // to entering it.
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        error = QStringLiteral("cannot enter the folder %1").arg(folder);
        return false;
    }
    return true;
}
