#include "client/UserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "local/LocalLog.h"
#include "local/SettingsFile.h"

namespace {

// The settings of a first start, with the downloads in the videos folder.
void WriteFirstSettings()
{
    LocalSettingsValues values = DefaultLocalSettings();
    const QString videos = UserVideoFolderPath();
    if (QDir().mkpath(videos))
        values.videoPath = videos;
    else
        qCDebug(lcLocal) << "Cannot make the video folder" << videos << "; the downloads go to" << values.videoPath;
    QString reason;
    // Not fatal: the settings window says so when it cannot write them either.
    if (!WriteSettingsFile(SettingsFilePath(), values, reason))
        qCDebug(lcLocal) << "Setting file write fail:" << SettingsFilePath() << reason;
}

}  // namespace

QString UserFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/norva-dvr");
}

QString UserVideoFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + QStringLiteral("/Norva_DVR");
}

bool EnterUserFolder(QString& error)
{
    const QString folder = UserFolderPath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        error = QStringLiteral("cannot enter the folder %1").arg(folder);
        return false;
    }
    // exists() also holds for a file too large to read or one that is
    // unreadable: the user's, whatever it holds.
    if (!QFileInfo::exists(SettingsFilePath()))
        WriteFirstSettings();
    return true;
}
