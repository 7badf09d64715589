/*
 * Answers the simulated camera's text commands. handle picks the route whose prefix is the longest
 * one the command starts with, drops settings that a fault says to ignore, and calls that route's
 * member handler with the command and the caller's Listing. Handlers read and change the
 * CameraState, SdCard and Faults the core holds by reference. Each handler returns an Outcome: the
 * messages to write, whether to drop the link, or known set to false for a command no route
 * matches. Results that come later (a finished format, a new photo, an upload verdict) go out
 * through the notice signal instead.
 */
#include "tools/camsim/CameraCore.h"

#include "protocol/Protocol.h"
#include "tools/camsim/CameraReplies.h"
#include "tools/camsim/SnapshotPicture.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// How long the camera stays busy after being told to format its card.
constexpr int FormatMilliseconds = 2000;
// Encoding one small picture takes a few milliseconds; this bounds a stuck encoder.
constexpr int PictureMilliseconds = 2000;
// File numbers have three digits and start again after 999.
constexpr int FileNumbers = 1000;

// Setting writes and the settings-reply key each one changes.
struct SettingWrite {
    const char* prefix;
    const char* key;
};

// writeSetting scans this table and uses the last entry whose prefix starts the command. Each
// prefix here also routes to writeSetting in routes().
const SettingWrite SettingWrites[] = {
    {Protocol::SetVideoLength, "Videolength"},
    {Protocol::SetQuality, "QUAITY"},
    {Protocol::SetFrameRate, "FrameRate"},
    {Protocol::SetBootRecord, "BootRecord"},
    {Protocol::SetMotionDetection, "MotionDetection"},
    {Protocol::SetMotionSensitivity, "MotionSensitivity"},
    {Protocol::SetLanguage, "Language"},
    {Protocol::SetCvbs, "CVBSOUT"},
};

// Cuts as many characters from the front as the prefix has, without checking that they match.
// Callers pass only a prefix the command is known to start with.
QString after(const QString& command, const char* prefix)
{
    return command.mid(static_cast<int>(std::strlen(prefix)));
}

// One message written and the link kept; Outcome's other fields stay at their defaults.
Outcome reply(const QByteArray& message)
{
    Outcome outcome;
    outcome.writes << message;
    return outcome;
}

}  // namespace

// Only references are kept: state, card and faults must outlive the core, and handlers change them
// in place.
CameraCore::CameraCore(CameraState& state, SdCard& card, Faults& faults, QObject* parent)
    : QObject(parent), m_State(state), m_Card(card), m_Faults(faults)
{
}

const QVector<CameraCore::Route>& CameraCore::routes()
{
    // Built on the first call only. The order of the rows does not matter for routing, because
    // handle chooses by prefix length, so a command whose prefix extends a shorter one still
    // reaches its own handler.
    static const QVector<Route> table{
        {Protocol::GetProductId, &CameraCore::productId},
        {Protocol::GetControlRecording, &CameraCore::recording},
        {Protocol::GetCurrentDateTime, &CameraCore::dateTime},
        {Protocol::GetGpsStatus, &CameraCore::gpsStatus},
        {Protocol::GetWifi, &CameraCore::wifiInfo},
        {Protocol::GetScheduleConfig, &CameraCore::schedule},
        {Protocol::GetFrontSettingResolution, &CameraCore::frontCamera},
        {Protocol::GetFrontCameraResolution, &CameraCore::resolutionList},
        {Protocol::GetArgSetting, &CameraCore::argSetting},
        {Protocol::GetFormatStatus, &CameraCore::formatStatus},
        {Protocol::GetFileType, &CameraCore::startListing},
        {Protocol::NextFile, &CameraCore::nextFile},
        {Protocol::DeleteFileName, &CameraCore::deleteFile},
        {Protocol::FormatCard, &CameraCore::formatCard},
        {Protocol::FactoryReset, &CameraCore::factoryReset},
        {Protocol::SetVideoLength, &CameraCore::writeSetting},
        {Protocol::SetQuality, &CameraCore::writeSetting},
        {Protocol::SetFrameRate, &CameraCore::writeSetting},
        {Protocol::SetBootRecord, &CameraCore::writeSetting},
        {Protocol::SetMotionDetection, &CameraCore::writeSetting},
        {Protocol::SetMotionSensitivity, &CameraCore::writeSetting},
        {Protocol::SetLanguage, &CameraCore::writeSetting},
        {Protocol::SetCvbs, &CameraCore::writeSetting},
        {Protocol::SetFrontCamera, &CameraCore::writeFrontCamera},
        {Protocol::SetDate, &CameraCore::writeDate},
        {Protocol::SetWifiName, &CameraCore::writeWifi},
        {Protocol::SetHwChannel, &CameraCore::writeChannel},
        {Protocol::SetScheduleConfig, &CameraCore::writeSchedule},
        {Protocol::ControlRecordingOn, &CameraCore::recordOn},
        {Protocol::ControlRecordingOff, &CameraCore::recordOff},
        {Protocol::GetFileStop, &CameraCore::accept},
        {Protocol::ControlPhotograph, &CameraCore::photograph},
        {Protocol::SetLiveVideo, &CameraCore::accept},
        {Protocol::RtspTransStart, &CameraCore::accept},
        {Protocol::RtspTransStop, &CameraCore::accept},
        {Protocol::LiveStop, &CameraCore::accept},
        {Protocol::MenuUp, &CameraCore::accept},
        {Protocol::MenuDown, &CameraCore::accept},
        {Protocol::MenuLeft, &CameraCore::accept},
        {Protocol::MenuRight, &CameraCore::accept},
        {Protocol::MenuEnter, &CameraCore::accept},
        {Protocol::PtzNear, &CameraCore::accept},
        {Protocol::PtzFar, &CameraCore::accept},
        {Protocol::PtzWide, &CameraCore::accept},
        {Protocol::PtzTele, &CameraCore::accept},
        {Protocol::PtzReset, &CameraCore::accept},
        {Protocol::OtaUploadFileCrc, &CameraCore::announceCrc},
        {Protocol::OtaUpdate, &CameraCore::accept},
    };
    return table;
}

Outcome CameraCore::handle(const QString& command, Listing& listing)
{
    const Route* best = nullptr;
    int bestLength = -1;
    for (const Route& route : routes()) {
        const int length = static_cast<int>(std::strlen(route.prefix));
        // The comparison is strictly longer, so of two matching prefixes of equal length the one
        // earlier in the table wins.
        if (length > bestLength && command.startsWith(QLatin1String(route.prefix))) {
            best = &route;
            bestLength = length;
        }
    }
    // No matching route: the outcome has no writes and known is false.
    if (best == nullptr) {
        Outcome unknown;
        unknown.known = false;
        return unknown;
    }
    // Checked only after a route matched. An ignored setting therefore still counts as known, but
    // it gets an empty outcome, and its handler never runs, so the state stays as it was.
    if (ignoresSetting(command)) {
        qDebug().noquote() << "camsim: setting ignored by fault:" << command.left(64);
        return Outcome();
    }
    return (this->*best->handler)(command, listing);
}

// With passwordsFirst set, the two password reports open the outcome. A positive pushBurstBytes
// then adds a burst of that many bytes after them.
Outcome CameraCore::greet() const
{
    Outcome outcome = m_State.passwordsFirst ? passwordReports(QByteArray()) : Outcome();
    if (m_Faults.pushBurstBytes > 0)
        outcome.writes << CameraReplies::passwordBurst(m_Faults.pushBurstBytes);
    return outcome;
}

// accompanied, when not empty, goes before the two reports. With glueReports set, all of the
// messages become one write; otherwise each one is a write of its own. Example: productId with
// passwordsFirst false and glueReports true gives one write holding the id and then both reports.
Outcome CameraCore::passwordReports(const QByteArray& accompanied) const
{
    QList<QByteArray> messages;
    if (!accompanied.isEmpty())
        messages << accompanied;
    messages << CameraReplies::adminPasswordReport(m_State) << CameraReplies::maintPasswordReport(m_State);
    Outcome outcome;
    if (m_State.glueReports)
        outcome.writes << messages.join();
    else
        outcome.writes = messages;
    return outcome;
}

Outcome CameraCore::productId(const QString&, Listing&)
{
    const QByteArray answer = CameraReplies::productId(m_State);
    // With passwordsFirst set, the reports belong to greet and only the id is sent here. Otherwise
    // the reports follow the id in this reply.
    return m_State.passwordsFirst ? reply(answer) : passwordReports(answer);
}

Outcome CameraCore::recording(const QString&, Listing&)
{
    return reply(CameraReplies::recording(m_State));
}

Outcome CameraCore::dateTime(const QString&, Listing&)
{
    return reply(CameraReplies::dateTime(m_State));
}

Outcome CameraCore::gpsStatus(const QString&, Listing&)
{
    return reply(CameraReplies::gpsStatus(m_State));
}

Outcome CameraCore::wifiInfo(const QString&, Listing&)
{
    return reply(CameraReplies::wifiInfo(m_State));
}

Outcome CameraCore::schedule(const QString&, Listing&)
{
    return reply(CameraReplies::schedule(m_State));
}

Outcome CameraCore::frontCamera(const QString&, Listing&)
{
    return reply(CameraReplies::frontCamera(m_State));
}

Outcome CameraCore::resolutionList(const QString&, Listing&)
{
    return reply(CameraReplies::resolutionList(m_State));
}

Outcome CameraCore::argSetting(const QString&, Listing&)
{
    return reply(CameraReplies::argSetting(m_State));
}

Outcome CameraCore::formatStatus(const QString&, Listing&)
{
    // While a format is running, formatMute leaves the query unanswered.
    if (m_Faults.formatMute && m_State.formatBusy)
        return Outcome();
    // Failure is reported on any sdError, or on formatError once formatCard has set formatFailed.
    const bool failed = m_Faults.sdError || (m_Faults.formatError && m_State.formatFailed);
    return reply(CameraReplies::formatStatus(m_State, failed));
}

Outcome CameraCore::startListing(const QString& command, Listing& listing)
{
    const QString type = after(command, Protocol::GetFileType);
    // A camera that does not know protected recordings leaves their request
    // unanswered, and its listing where it was.
    if (m_Faults.lockMute && type == QLatin1String(Protocol::FileTypeLock))
        return Outcome();
    // A fresh Listing replaces the earlier one, so a new request starts over from the first entry.
    listing = Listing();
    listing.type = type;
    // Protected recordings are videos too: the video list carries them as
    // well, typed "lock", as the protected list does.
    if (listing.type == QLatin1String(Protocol::FileTypeNormal)) {
        listing.entries = m_Card.list(CardFolder::Video) + m_Card.list(CardFolder::Protected);
        // The merged folders are sorted by name so that they come out as one list.
        std::sort(listing.entries.begin(), listing.entries.end(),
                  [](const CardEntry& a, const CardEntry& b) { return a.name < b.name; });
    } else if (listing.type == QLatin1String(Protocol::FileTypeLock)) {
        listing.entries = m_Card.list(CardFolder::Protected);
    } else if (listing.type == QLatin1String(Protocol::FileTypePicture)) {
        // Any other type leaves the entries empty, so the reply is the finish at once, unless a
        // fault steps in.
        listing.entries = m_Card.list(CardFolder::Photo);
    }
    // The reply to the type request already carries the first entry.
    return nextFile(command, listing);
}

Outcome CameraCore::nextFile(const QString&, Listing& listing)
{
    // A negative dropAfterEntries turns the drop fault off.
    const bool armed = m_Faults.dropAfterEntries >= 0;
    // The count is already reached before anything is sent (for example, dropAfterEntries 0): the
    // link drops instead of an entry, and the counter starts over.
    if (armed && m_Faults.entriesSinceArmed >= m_Faults.dropAfterEntries) {
        m_Faults.entriesSinceArmed = 0;
        Outcome drop;
        drop.dropLink = true;
        return drop;
    }
    // An endless listing makes up a new entry for every step and never ends.
    const bool endless = m_Faults.endlessListing;
    // Past the last entry the finish ack is sent. next is not advanced, so any further step gets
    // the same ack.
    if (!endless && listing.next >= listing.entries.size())
        return reply(Protocol::AckCamFileFinish);

    // A made-up entry is built from next and gets next + 1 as its third value; a real entry gets
    // the listing's size there.
    Outcome outcome = endless ? reply(CameraReplies::fileEntry(CameraReplies::madeUpEntry(listing.next, listing.type),
                                                               listing.type, listing.next + 1))
                              : reply(CameraReplies::fileEntry(listing.entries.at(listing.next), listing.type,
                                                               listing.entries.size()));
    ++listing.next;
    // The entry that reaches the count goes out with the drop. Example: with 2, the first call
    // sends an entry and counts 1; the second sends an entry, counts 2, drops the link and resets
    // the counter to 0.
    if (armed && ++m_Faults.entriesSinceArmed >= m_Faults.dropAfterEntries) {
        m_Faults.entriesSinceArmed = 0;
        outcome.dropLink = true;
    }
    return outcome;
}

Outcome CameraCore::deleteFile(const QString& command, Listing&)
{
    // name + "TYPE:" + type + "FORM:0END"; the last "TYPE:" is the key, so a
    // name that itself contains the key still parses.
    const QString argument = after(command, Protocol::DeleteFileName);
    const int typeAt = argument.lastIndexOf(QLatin1String(Protocol::DeleteTypeKey));
    // Without the key, or without the tail, the reply is the delete fault.
    if (typeAt < 0 || !argument.endsWith(QLatin1String(Protocol::DeleteFormTail)))
        return reply(Protocol::DeleteFault);
    // The name is everything before the last key; the type is what lies between that key and the
    // tail.
    const QString name = argument.left(typeAt);
    const int typeStart = typeAt + static_cast<int>(std::strlen(Protocol::DeleteTypeKey));
    const QString type = argument.mid(typeStart, argument.size() - typeStart -
                                                     static_cast<int>(std::strlen(Protocol::DeleteFormTail)));
    CardFolder folder;
    if (type == QLatin1String(Protocol::FileTypeNormal))
        folder = CardFolder::Video;
    else if (type == QLatin1String(Protocol::FileTypeLock))
        folder = CardFolder::Protected;
    else if (type == QLatin1String(Protocol::FileTypePicture))
        folder = CardFolder::Photo;
    else
        return reply(Protocol::DeleteFault);

    // A name listed in deleteRefused fails without touching the card, and so does a name the card
    // cannot remove.
    if (m_Faults.deleteRefused.contains(name) || !m_Card.remove(folder, name))
        return reply(Protocol::DeleteFault);
    return reply(Protocol::DeleteSuccess);
}

Outcome CameraCore::formatCard(const QString&, Listing&)
{
    // A request made while a format is running is ignored, without a reply.
    if (m_State.formatBusy)
        return Outcome();
    // With formatError set, nothing is erased; formatFailed lets formatStatus report the failure.
    if (m_Faults.formatError) {
        m_State.formatFailed = true;
        return Outcome();
    }
    m_State.formatBusy = true;
    // The card is erased only after FormatMilliseconds. Then busy and failed clear and notice
    // announces the end; the command itself got no reply.
    QTimer::singleShot(FormatMilliseconds, this, [this] {
        m_Card.erase();
        m_State.formatBusy = false;
        m_State.formatFailed = false;
        Q_EMIT notice(Protocol::NoticeFormatFinish);
    });
    return Outcome();
}

Outcome CameraCore::factoryReset(const QString&, Listing&)
{
    // Settings go back to factory values and clockOffsetSecs is zeroed as well; nothing is sent.
    m_State.restoreFactorySettings();
    m_State.clockOffsetSecs = 0;
    return Outcome();
}

Outcome CameraCore::announceCrc(const QString& command, Listing&)
{
    // Kept exactly as sent, for judgeUpload to check against the upload that follows.
    m_State.announcedCrc = after(command, Protocol::OtaUploadFileCrc);
    return Outcome();
}

void CameraCore::judgeUpload(quint32 crc, qint64 bytes)
{
    bool isNumber = false;
    const QString announced = m_State.announcedCrc;
    // Only text starting with 0x whose remainder parses as hexadecimal yields a number. Anything
    // else, including an empty announcement, leaves isNumber false, and the upload is refused.
    const quint32 expected = announced.startsWith(QLatin1String("0x")) ? announced.mid(2).toUInt(&isNumber, 16) : 0;
    const bool accepted = isNumber && bytes > 0 && expected == crc;
    qDebug().noquote() << "camsim: firmware of" << bytes << "bytes" << (accepted ? "accepted" : "refused");
    // With otaNoVerdict set, the verdict is logged but no notice goes out.
    if (m_Faults.otaNoVerdict)
        return;
    Q_EMIT notice(accepted ? Protocol::AckOtaUploadSuccess : Protocol::AckOtaUploadFault);
}

bool CameraCore::ignoresSetting(const QString& command) const
{
    static const QString prefix = QStringLiteral("CMD_ARGSETTING");
    if (m_Faults.ignoredSettings.isEmpty() || !command.startsWith(prefix))
        return false;
    // The setting's name runs from the end of the prefix to the first colon after it, or to the
    // end of the command when there is none. Example: for "CMD_ARGSETTINGFoo:1" the colon is at
    // 17, so "Foo" is looked up.
    const int colon = command.indexOf(QLatin1Char(':'), prefix.size());
    const int end = colon < 0 ? command.size() : colon;
    return m_Faults.ignoredSettings.contains(command.mid(prefix.size(), end - prefix.size()));
}

Outcome CameraCore::writeSetting(const QString& command, Listing&)
{
    const SettingWrite* target = nullptr;
    for (const SettingWrite& write : SettingWrites) {
        // No break: a later matching entry replaces an earlier one.
        if (command.startsWith(QLatin1String(write.prefix)))
            target = &write;
    }
    if (target == nullptr)
        return Outcome();
    const QString key = QLatin1String(target->key);
    // The value is everything after the prefix, stored under the table's key. An unmatched command
    // changes nothing.
    const QString value = after(command, target->prefix);
    // The H variant has no PAL output and keeps its setting.
    const bool refused = key == QLatin1String("CVBSOUT") && m_State.isHVariant() && value != QLatin1String("NTSC");
    // A refused value gets the same empty outcome as an accepted one.
    if (!refused)
        m_State.settings.insert(key, value);
    return Outcome();
}

Outcome CameraCore::writeFrontCamera(const QString& command, Listing&)
{
    const QString code = after(command, Protocol::SetFrontCamera);
    bool isNumber = false;
    const int number = code.toInt(&isNumber);
    // Only a resolution the camera offers can be chosen.
    if (isNumber && number >= 1 && number <= qMin(6, m_State.resolutionNames.size()))
        m_State.frontResolution = code;
    return Outcome();
}

Outcome CameraCore::writeDate(const QString& command, Listing&)
{
    // A date that cannot be read is only logged; the command still gets an empty outcome.
    if (!m_State.setClock(after(command, Protocol::SetDate)))
        qDebug().noquote() << "camsim: unreadable date in" << command;
    return Outcome();
}

Outcome CameraCore::writeWifi(const QString& command, Listing&)
{
    const QString argument = after(command, Protocol::SetWifiName);
    const QString passwordKey = QLatin1String(Protocol::SetWifiPasswordKey);
    // Without the password key, the whole argument is the name and the password is kept. With it,
    // the first occurrence splits the name from the password.
    const int keyAt = argument.indexOf(passwordKey);
    if (keyAt < 0) {
        m_State.wifiName = argument;
        return Outcome();
    }
    m_State.wifiName = argument.left(keyAt);
    m_State.wifiPassword = argument.mid(keyAt + passwordKey.size());
    return Outcome();
}

Outcome CameraCore::writeChannel(const QString& command, Listing&)
{
    const QString channel = after(command, Protocol::SetHwChannel);
    // An empty channel leaves the one already set.
    if (!channel.isEmpty())
        m_State.wifiChannel = channel;
    return Outcome();
}

Outcome CameraCore::writeSchedule(const QString& command, Listing&)
{
    // "Mode" + digit + "Hour" + 24 flags + "Period" + "hh:mm-hh:mm"
    const QString argument = after(command, Protocol::SetScheduleConfig);
    const QString modeKey = QLatin1String(Protocol::ScheduleModeKey);
    const QString hourKey = QLatin1String(Protocol::ScheduleHourKey);
    const QString periodKey = QLatin1String(Protocol::SchedulePeriodKey);
    const int hourAt = argument.indexOf(hourKey);
    const int periodAt = argument.indexOf(periodKey);
    // A missing period key gives -1, which is below hourAt, so it is rejected along with a missing
    // hour key or mode key; nothing is stored then.
    if (!argument.startsWith(modeKey) || hourAt < 0 || periodAt < hourAt) {
        qDebug().noquote() << "camsim: unreadable schedule in" << command;
        return Outcome();
    }
    // The mode lies between the mode key and the hour key, the hours between the hour key and the
    // period key, and the period is the rest.
    m_State.scheduleMode = argument.mid(modeKey.size(), hourAt - modeKey.size());
    m_State.scheduleHours = argument.mid(hourAt + hourKey.size(), periodAt - hourAt - hourKey.size());
    m_State.schedulePeriod = argument.mid(periodAt + periodKey.size());
    return Outcome();
}

Outcome CameraCore::recordOn(const QString&, Listing&)
{
    m_State.recording = QStringLiteral("MANUAL");
    return Outcome();
}

Outcome CameraCore::recordOff(const QString&, Listing&)
{
    m_State.recording = QStringLiteral("IDLE");
    return Outcome();
}

// For commands the simulator takes with no effect and no reply.
Outcome CameraCore::accept(const QString&, Listing&)
{
    return Outcome();
}

QString CameraCore::newPhotoName(const QDateTime& taken)
{
    const QString stamp = taken.toString(QStringLiteral("yyyyMMdd_hhmmss_"));
    // At most FileNumbers tries, starting from nextFileNumber. The counter advances on every try,
    // whether the name was free or not, and wraps after 999. Example: starting at 998 with 998
    // taken, 999 is chosen and the counter is left at 0. With all thousand taken the name is
    // empty.
    for (int tries = 0; tries < FileNumbers; ++tries) {
        // Zero-padded to three digits, so 7 gives 007.
        const QString name = stamp + QStringLiteral("%1.jpg").arg(m_State.nextFileNumber, 3, 10, QLatin1Char('0'));
        m_State.nextFileNumber = (m_State.nextFileNumber + 1) % FileNumbers;
        CardFile existing;
        if (!m_Card.find(CardFolder::Photo, name, &existing))
            return name;
    }
    return QString();
}

Outcome CameraCore::photograph(const QString&, Listing&)
{
    const QDateTime taken = m_State.clock();
    const QByteArray jpeg = SnapshotPicture::take(PictureMilliseconds);
    // Runs even when the picture came back empty, so the file counter moves either way.
    const QString name = newPhotoName(taken);
    // Nothing is stored or announced when the picture is empty, no name is free, or the card
    // refuses the photo.
    if (jpeg.isEmpty() || name.isEmpty() || !m_Card.addPhoto(name, jpeg)) {
        qDebug().noquote() << "camsim: the photograph could not be stored";
        return Outcome();
    }
    // The photo notice is the only message: the command itself gets an empty outcome, and
    // noPhotoNotice silences the notice too.
    if (!m_Faults.noPhotoNotice)
        Q_EMIT notice(CameraReplies::photoNotice({name, jpeg.size(), taken}));
    return Outcome();
}
