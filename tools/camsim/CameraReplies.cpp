/*
 * Builds every text the emulated camera sends from a CameraState: a Protocol prefix followed by
 * the state values it reports, turned into bytes by one helper. Nearly every function only reads
 * state. The two that carry the time call CameraState::clock, so each reply shows the host time
 * shifted by the stored offset at the moment it is built. fileEntry and photoNotice format card
 * entries, madeUpEntry invents entries for listings that run past the card, and passwordBurst
 * produces filler of an exact length.
 */
#include "tools/camsim/CameraReplies.h"

#include "protocol/Protocol.h"

namespace CameraReplies {

namespace {

// Every text reply passes through here, so the UTF-8 encoding the client expects is decided in one
// place.
QByteArray text(const QString& reply)
{
    return reply.toUtf8();
}

}  // namespace

QByteArray productId(const CameraState& state)
{
    return text(QLatin1String(Protocol::AckProductId) + state.productId);
}

QByteArray adminPasswordReport(const CameraState& state)
{
    return text(QLatin1String(Protocol::AckGetAdminPassword) + state.adminPassword);
}

QByteArray maintPasswordReport(const CameraState& state)
{
    return text(QLatin1String(Protocol::AckGetMaintPassword) + state.maintPassword);
}

QByteArray recording(const CameraState& state)
{
    // Kept in the same order as CameraState::recordingStates, so the state at index i selects
    // reply i.
    static const char* const replies[] = {Protocol::AckRecordingManual, Protocol::AckRecordingConti,
                                          Protocol::AckRecordingMotion, Protocol::AckRecordingBusy,
                                          Protocol::AckRecordingIdle};
    // A recording value outside the known list gives -1 and falls back to entry 4, the idle reply:
    // "FOO" gives index -1, which gives replies[4].
    const int index = CameraState::recordingStates().indexOf(state.recording);
    return QByteArray(replies[index < 0 ? 4 : index]);
}

QByteArray dateTime(const CameraState& state)
{
    // This reply joins date and time with '_' and uses slashes, unlike the settings reply's
    // "yyyy-MM-dd hh:mm:ss".
    return text(QLatin1String(Protocol::AckCurrentDateTime) + state.clock().toString(QStringLiteral("yyyy/MM/dd_hh:mm:ss")));
}

QByteArray gpsStatus(const CameraState& state)
{
    return text(QLatin1String(Protocol::AckGpsStatus) + state.gps);
}

QByteArray wifiInfo(const CameraState& state)
{
    // Each Protocol::WifiInfoKeys entry takes the value at the same position here, so this array
    // and that key list must keep the same order and length.
    const QString values[] = {state.wifiName, state.wifiPassword, state.wifiMode,
                              state.wifiBand, state.wifiChannel,  state.ignoreBroadcast};
    QString reply = QLatin1String(Protocol::WifiInfo);
    int i = 0;
    // Pairs are appended with nothing between them, so any separator between pairs has to come
    // from the key texts.
    for (const char* key : Protocol::WifiInfoKeys)
        reply += QLatin1String(key) + QLatin1Char(':') + values[i++];
    return text(reply + QLatin1String(Protocol::WifiInfoEnd));
}

QByteArray schedule(const CameraState& state)
{
    return text(QLatin1String(Protocol::AckScheduleConfig) + QLatin1String(Protocol::ScheduleModeKey) +
                state.scheduleMode + QLatin1String(Protocol::ScheduleHourKey) + state.scheduleHours +
                QLatin1String(Protocol::SchedulePeriodKey) + state.schedulePeriod);
}

QByteArray frontCamera(const CameraState& state)
{
    return text(QLatin1String(Protocol::NoticeFrontCamera) + state.frontResolution);
}

QByteArray resolutionList(const CameraState& state)
{
    // A colon follows the prefix and joins the names, so the factory list gives the prefix
    // followed by ":1080P:720P:WVGA".
    return text(QLatin1String(Protocol::AckFrontCameraResolution) + QLatin1Char(':') +
                state.resolutionNames.join(QLatin1Char(':')));
}

QByteArray argSetting(const CameraState& state)
{
    QString reply = QLatin1String(Protocol::AckArgSetting);
    for (const char* keyText : Protocol::ArgSettingKeys) {
        const QString key = QLatin1String(keyText);
        // RcSync is left out entirely, key and value, when reportsRcSync is off.
        if (key == QLatin1String("RcSync") && !state.reportsRcSync)
            continue;
        // Time is computed from the clock at reply time rather than read from settings; any other
        // key missing from settings is reported with an empty value.
        const QString value = key == QLatin1String("Time")
                                  ? state.clock().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                  : state.settings.value(key);
        reply += key + QLatin1Char(':') + value;
    }
    return text(reply);
}

QByteArray formatStatus(const CameraState& state, bool sdError)
{
    // An SD error takes precedence over the busy flag, so a card in error never reports busy or
    // idle.
    if (sdError)
        return Protocol::AckFormatStatusErr;
    return state.formatBusy ? Protocol::AckFormatStatusBusy : Protocol::AckFormatStatusIdle;
}

QByteArray fileEntry(const CardEntry& entry, const QString& type, int count)
{
    // A locked entry reports the lock type whatever type the listing asked for; the count of
    // entries goes last.
    return text(QLatin1String(Protocol::CamFileName) + QLatin1Char(':') + entry.name +
                QLatin1String(Protocol::EntryTypeKey) + QLatin1Char(':') +
                (entry.locked ? QString(QLatin1String(Protocol::FileTypeLock)) : type) + QLatin1String(":FORM:0:") +
                QString::number(entry.size) + QLatin1String(Protocol::EntryDayKey) + QLatin1Char(':') +
                entry.modified.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1String(Protocol::EntryTimeKey) +
                QLatin1Char(':') + entry.modified.toString(QStringLiteral("hh:mm:ss")) +
                QLatin1String(Protocol::EntryCountKey) + QLatin1Char(':') + QString::number(count));
}

QByteArray photoNotice(const CardEntry& entry)
{
    // The same fields as a listing entry, without the count.
    return text(QLatin1String(Protocol::NoticeCamFileName) + entry.name + QLatin1String(Protocol::NoticePictureType) +
                QLatin1String(":FORM:0:") + QString::number(entry.size) + QLatin1String(Protocol::EntryDayKey) +
                QLatin1Char(':') + entry.modified.toString(QStringLiteral("yyyy/MM/dd")) +
                QLatin1String(Protocol::EntryTimeKey) + QLatin1Char(':') +
                entry.modified.toString(QStringLiteral("hh:mm:ss")));
}

CardEntry madeUpEntry(int n, const QString& type)
{
    // Only the picture type gets ".jpg"; every other type gets ".mp4".
    const bool picture = type == QLatin1String(Protocol::FileTypePicture);
    // n is zero-padded to six digits, so n = 42 with the picture type gives
    // "20300101_000000_000042.jpg". Every invented entry is 1000 bytes with the same fixed
    // timestamp.
    const QString name =
        QStringLiteral("20300101_000000_%1").arg(n, 6, 10, QLatin1Char('0')) + QLatin1String(picture ? ".jpg" : ".mp4");
    return {name, 1000, QDateTime(QDate(2030, 1, 1), QTime(0, 0))};
}

QByteArray passwordBurst(qint64 bytes)
{
    const QByteArray key = QByteArray(Protocol::MessagePrefix) + "WIFIPASSWORD";
    // One copy more than fits is made, and the excess is then cut off: with a 15-byte key and
    // bytes = 40, 40/15 + 1 = 3 copies give 45 bytes, truncated to 40. When bytes is 0, one copy
    // is made and truncated to empty.
    QByteArray burst = key.repeated(int(bytes / key.size()) + 1);
    burst.truncate(int(bytes));
    return burst;
}

}  // namespace CameraReplies
