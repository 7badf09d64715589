/*
 * Parses fault switches given as name or name:argument into the Faults fields, and lists the
 * switches that are on in a fixed order. The set switches delete-refuse and ignore-setting add or
 * remove one entry each. Numeric switches read their argument only when turned on, and return to
 * their off value of -1 or 0 when turned off, whatever argument came with them. Plain switches
 * refuse any argument. The HTTP fields are atomics, so the HTTP thread sees the changes made here
 * on the main thread.
 */
#include "tools/camsim/Faults.h"

namespace {

const QString DeleteRefuse = QStringLiteral("delete-refuse");
const QString DropAfterEntries = QStringLiteral("drop-after-entries");
const QString PushBurst = QStringLiteral("push-burst");
const QString HttpDropAfter = QStringLiteral("http-drop-after");
const QString UploadThrottle = QStringLiteral("upload-throttle");
const QString HttpThrottle = QStringLiteral("http-throttle");
const QString IgnoreSetting = QStringLiteral("ignore-setting");

}  // namespace

bool Faults::set(const QString& setting, bool on)
{
    // Split at the first colon, so an argument may hold colons: "delete-refuse:a:b" names the file
    // "a:b".
    const int colon = setting.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? setting : setting.left(colon);
    const QString argument = colon < 0 ? QString() : setting.mid(colon + 1);

    if (name == DeleteRefuse) {
        // An empty argument is rejected both when turning on and when turning off.
        if (argument.isEmpty())
            return false;
        if (on)
            deleteRefused.insert(argument);
        else
            deleteRefused.remove(argument);
        return true;
    }
    if (name == IgnoreSetting) {
        if (argument.isEmpty())
            return false;
        if (on)
            ignoredSettings.insert(argument);
        else
            ignoredSettings.remove(argument);
        return true;
    }
    if (name == DropAfterEntries) {
        // Off ignores the argument, so "drop-after-entries" and "drop-after-entries:5" both
        // disarm.
        if (!on) {
            dropAfterEntries = -1;
            return true;
        }
        bool isNumber = false;
        const int count = argument.toInt(&isNumber);
        if (!isNumber || count < 0)
            return false;
        dropAfterEntries = count;
        // Arming again restarts the count; 0 is accepted.
        entriesSinceArmed = 0;
        return true;
    }
    if (name == PushBurst) {
        if (!on) {
            pushBurstBytes = -1;
            return true;
        }
        bool isNumber = false;
        const qint64 bytes = argument.toLongLong(&isNumber);
        // Only 1 to MaxBurstBytes, 64 MiB, is accepted; 0 is refused, since -1 alone means off and
        // active() lists only positive values.
        if (!isNumber || bytes < 1 || bytes > MaxBurstBytes)
            return false;
        pushBurstBytes = bytes;
        return true;
    }
    if (name == HttpDropAfter) {
        if (!on) {
            http.dropAfterBytes = -1;
            return true;
        }
        bool isNumber = false;
        const qint64 bytes = argument.toLongLong(&isNumber);
        // 0 is accepted here, cutting every body before its first byte.
        if (!isNumber || bytes < 0)
            return false;
        http.dropAfterBytes = bytes;
        return true;
    }
    if (name == HttpThrottle) {
        if (!on) {
            http.throttle = 0;
            return true;
        }
        bool isNumber = false;
        const qint64 rate = argument.toLongLong(&isNumber);
        // The rate must be positive, because 0 is the off value.
        if (!isNumber || rate <= 0)
            return false;
        http.throttle = rate;
        return true;
    }
    if (name == UploadThrottle) {
        if (!on) {
            uploadThrottle = 0;
            return true;
        }
        bool isNumber = false;
        const qint64 rate = argument.toLongLong(&isNumber);
        if (!isNumber || rate <= 0)
            return false;
        uploadThrottle = rate;
        return true;
    }
    // Only plain switches and unknown names reach here; any argument fails, e.g. "mute:1".
    if (!argument.isEmpty())
        return false;
    if (name == QLatin1String("mute"))
        mute = on;
    else if (name == QLatin1String("sd-error"))
        sdError = on;
    else if (name == QLatin1String("no-photo-notice"))
        noPhotoNotice = on;
    else if (name == QLatin1String("http-error"))
        http.error = on;
    else if (name == QLatin1String("http-break"))
        http.breakBody = on;
    else if (name == QLatin1String("http-stall"))
        http.stallBody = on;
    else if (name == QLatin1String("http-stall-header"))
        http.stallHeader = on;
    else if (name == QLatin1String("http-gzip"))
        http.gzip = on;
    else if (name == QLatin1String("http-oversize"))
        http.oversize = on;
    else if (name == QLatin1String("endless-listing"))
        endlessListing = on;
    else if (name == QLatin1String("lock-mute"))
        lockMute = on;
    else if (name == QLatin1String("format-error"))
        formatError = on;
    else if (name == QLatin1String("format-mute"))
        formatMute = on;
    else if (name == QLatin1String("ota-no-verdict"))
        otaNoVerdict = on;
    else
        return false;
    return true;
}

QStringList Faults::active() const
{
    QStringList names;
    if (mute)
        names << QStringLiteral("mute");
    if (sdError)
        names << QStringLiteral("sd-error");
    if (noPhotoNotice)
        names << QStringLiteral("no-photo-notice");
    // A QSet has no fixed order, so entries are sorted to keep the list stable.
    QStringList refused(deleteRefused.cbegin(), deleteRefused.cend());
    refused.sort();
    for (const QString& file : refused)
        names << DeleteRefuse + QLatin1Char(':') + file;
    QStringList ignored(ignoredSettings.cbegin(), ignoredSettings.cend());
    ignored.sort();
    for (const QString& setting : ignored)
        names << IgnoreSetting + QLatin1Char(':') + setting;
    if (http.error)
        names << QStringLiteral("http-error");
    if (http.breakBody)
        names << QStringLiteral("http-break");
    if (http.stallBody)
        names << QStringLiteral("http-stall");
    if (http.stallHeader)
        names << QStringLiteral("http-stall-header");
    if (http.gzip)
        names << QStringLiteral("http-gzip");
    if (http.oversize)
        names << QStringLiteral("http-oversize");
    if (endlessListing)
        names << QStringLiteral("endless-listing");
    if (lockMute)
        names << QStringLiteral("lock-mute");
    // Numeric switches are listed in the same name:argument form that set accepts, e.g.
    // push-burst:4096.
    if (pushBurstBytes > 0)
        names << PushBurst + QLatin1Char(':') + QString::number(pushBurstBytes);
    if (dropAfterEntries >= 0)
        names << DropAfterEntries + QLatin1Char(':') + QString::number(dropAfterEntries);
    if (http.dropAfterBytes >= 0)
        names << HttpDropAfter + QLatin1Char(':') + QString::number(http.dropAfterBytes);
    if (formatError)
        names << QStringLiteral("format-error");
    if (formatMute)
        names << QStringLiteral("format-mute");
    if (otaNoVerdict)
        names << QStringLiteral("ota-no-verdict");
    // Throttles appear only when on, that is when positive.
    if (http.throttle > 0)
        names << HttpThrottle + QLatin1Char(':') + QString::number(http.throttle);
    if (uploadThrottle > 0)
        names << UploadThrottle + QLatin1Char(':') + QString::number(uploadThrottle);
    return names;
}
