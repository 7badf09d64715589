/*
 * Reads and writes Setting.txt: a key, blanks or tabs, then a value on each line. Reading splits
 * the bytes at line feeds, cuts each line at a NUL and a trailing CR, and lets recognised keys
 * overwrite the given values. Writing builds the whole text from a fixed header and the five keys
 * and replaces the file through QSaveFile. IsStorableVideoFolder guards the only free-text value
 * so that it reads back as written, and IsAcceptedCameraAddress checks camera addresses against a
 * 192.168 pattern.
 */
#include "local/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include "local/LocalLog.h"

namespace {

const QString VideoPathKey = QStringLiteral("Video_Path");
const QString CameraIpKey = QStringLiteral("Camera_IP");
const QString ConnectPortKey = QStringLiteral("Connect_Port");
const QString LanguageKey = QStringLiteral("Language");
const QString ThumbnailKey = QStringLiteral("Thumbnail");

QByteArray Header()
{
    // The rule is "#" and 73 dashes; every header line starts with "#", so the reader skips it as
    // a comment.
    const QByteArray rule = QByteArray("#") + QByteArray(73, '-') + '\n';
    return rule
        + "#\n"
        + "#\tNorva_DVR Setting File\n"
        + "#\n"
        + "#\t\tWritten by the Norva_DVR client; comments and unknown keys are lost when it saves.\n"
        + "#\n"
        + rule
        + "\n"
        + "\n";
}

// One line as text: up to its first NUL byte, without its line end.
QString DecodeLine(QByteArray line)
{
    // Anything after a NUL on the line is dropped, not only the NUL.
    const int nul = line.indexOf('\0');
    if (nul >= 0)
        line.truncate(nul);
    // Split happens at LF only, so a CR LF line keeps its CR until here.
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// A folder name may hold blanks, so the video path is everything after the key
// and the separators that follow it, not just the next piece.
QString RestAfterKey(const QString& line, const QString& key)
{
    // The key is the line's first piece, so its first occurrence is the key itself:
    // "Video_Path\t\tC:/My Videos" gives "C:/My Videos". Blanks at the end are kept.
    int position = line.indexOf(key) + key.size();
    while (position < line.size() && (line.at(position) == QLatin1Char(' ') || line.at(position) == QLatin1Char('\t')))
        ++position;
    return line.mid(position);
}

void ApplySettingLine(const QString& line, LocalSettingsValues& values)
{
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return;
    static const QRegularExpression separators(QStringLiteral("[ \\t\\n]"));
    // Fewer than two pieces means a key without a value, which leaves the value as it was.
    const QStringList pieces = line.split(separators, Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return;
    const QString& key = pieces.at(0);
    const QString& value = pieces.at(1);
    if (key == VideoPathKey)
        values.videoPath = RestAfterKey(line, key);
    else if (key == CameraIpKey)
        values.settingIp = value;
    else if (key == ConnectPortKey)
        values.settingPort = value;
    else if (key == LanguageKey)
        values.language = value.toInt();
    else if (key == ThumbnailKey)
        values.thumbnail = value.toInt() == 1;
}

} // namespace

LocalSettingsValues DefaultLocalSettings()
{
    // In field order: video folder, camera address, port, language 1 and thumbnails on.
    return {QDir::currentPath(), QStringLiteral("192.168.100.1"), QStringLiteral("8888"), 1, true};
}

void ParseSettingsText(const QByteArray& content, LocalSettingsValues& values)
{
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray& line : lines)
        ApplySettingLine(DecodeLine(line), values);
}

QByteArray FormatSettingsText(const LocalSettingsValues& values)
{
    // Connect_Port gets one tab and the first two keys get two. The reader accepts any run of
    // blanks or tabs, so the spacing affects only how the file looks.
    return Header()
        + (VideoPathKey + QStringLiteral("\t\t") + values.videoPath + QLatin1Char('\n')).toUtf8()
        + (CameraIpKey + QStringLiteral("\t\t") + values.settingIp + QLatin1Char('\n')).toUtf8()
        + (ConnectPortKey + QLatin1Char('\t') + values.settingPort + QLatin1Char('\n')).toUtf8()
        + QStringLiteral("%1\t%2\n").arg(LanguageKey, QString::number(values.language)).toUtf8()
        + QStringLiteral("%1\t%2\n").arg(ThumbnailKey, QString::number(values.thumbnail ? 1 : 0)).toUtf8();
}

QString SettingsFilePath()
{
    return QDir::currentPath() + QStringLiteral("/Setting.txt");
}

bool IsAcceptedCameraAddress(const QString& address)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "192\\.168\\."
        "(0|[1-9][0-9]?|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\\."
        "([1-9][0-9]?|1[0-9][0-9]|2[0-4][0-9]|25[0-5])")));
    return pattern.match(address).hasMatch();
}

SettingsFileRead ReadSettingsFile(const QString& path, LocalSettingsValues& values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcLocal) << "Setting file not readable:" << path << file.errorString();
        return SettingsFileRead::Unreadable;
    }
    // Read with a bound rather than trusting the reported size, which a pipe
    // or a special file does not give.
    const QByteArray content = file.read(MaxSettingsFileBytes + 1);
    if (content.size() > MaxSettingsFileBytes) {
        qCDebug(lcLocal) << "Setting file larger than" << MaxSettingsFileBytes << "bytes, not read:" << path;
        return SettingsFileRead::TooLarge;
    }
    ParseSettingsText(content, values);
    return SettingsFileRead::Read;
}

bool IsStorableVideoFolder(const QString& folder)
{
    // A trailing blank is allowed: RestAfterKey keeps everything to the line's end.
    if (folder.isEmpty() || folder.startsWith(QLatin1Char(' ')) || folder.startsWith(QLatin1Char('\t')))
        return false;
    for (const QChar c : folder) {
        // Tab is allowed inside the folder because RestAfterKey keeps it even though the piece
        // split treats it as a separator.
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

bool WriteSettingsFile(const QString& path, const LocalSettingsValues& values, QString& errorText)
{
    // Checked before opening, so a refused folder leaves the existing file untouched.
    if (!IsStorableVideoFolder(values.videoPath)) {
        errorText = QStringLiteral("the video folder cannot be stored as it is");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        errorText = file.errorString();
        return false;
    }
    // A failed write is reported by commit(), which then keeps the old file.
    file.write(FormatSettingsText(values));
    if (!file.commit()) {
        errorText = file.errorString();
        return false;
    }
    return true;
}
