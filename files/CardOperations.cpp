#include "files/CardOperations.h"

#include <QLoggingCategory>

#include "files/CameraFileName.h"
#include "link/CameraSession.h"
#include "link/ValueNames.h"
#include "protocol/Protocol.h"

Q_LOGGING_CATEGORY(lcCard, "norva.card")

namespace {

// Repainting the progress costs more than the exchange itself; ten updates
// a second show it just as well.
constexpr int ProgressIntervalMs = 100;

}  // namespace

CardOperations::CardOperations(CameraSession& session, QObject* parent) : QObject(parent), m_Session(session)
{
    const auto listing = [this](const QString& text) { HandleListingReply(text); };
    m_Session.SetStateHandler(RCV_SD_CHECK, [this](const QString& text) { HandleSdCheckReply(text); });
    m_Session.SetStateHandler(RCV_FILE_LIST, listing);
    m_Session.SetStateHandler(RCV_PICTURE_LIST, listing);
    m_Session.SetStateHandler(RCV_DELETE, [this](const QString& text) { HandleDeleteReply(text); });
}

bool CardOperations::CheckSdStatus(int action)
{
    if (!m_Session.IsConnected())
        return false;
    if (action == ACT_FILE_LIST)
        m_Files.clear();
    m_PendingAction = action;
    m_Session.BeginExchange(RCV_SD_CHECK);
    m_Session.SendCommand(QLatin1String(Protocol::GetFormatStatus));
    return true;
}

bool CardOperations::IsListing() const
{
    const int state = m_Session.ReceiveType();
    return state == RCV_FILE_LIST || state == RCV_PICTURE_LIST;
}

void CardOperations::HandleSdCheckReply(const QString& text)
{
    if (text.startsWith(QLatin1String(Protocol::AckFormatStatusErr))) {
        m_Session.EndExchange();
        Q_EMIT SdError();
        return;
    }
    switch (m_PendingAction) {
    case ACT_DOWNLOAD:
    case ACT_ONLINE_PLAY:
        m_Session.EndExchange();
        Q_EMIT SdCheckPassed(m_PendingAction);
        break;
    case ACT_DELETE:
        // The user is asked first; a poll answer must not reach the delete.
        m_Session.EndExchangeWithoutPoll();
        Q_EMIT SdCheckPassed(m_PendingAction);
        break;
    default:
        RequestFileList();
        break;
    }
}

void CardOperations::RequestFileList()
{
    Q_EMIT ListingStarted();
    m_Session.BeginExchange(RCV_FILE_LIST);
    const QString command = ListingRequest();
    m_Session.SendCommand(command);
    m_FilelistCount = 0;
    qCDebug(lcCard) << "Send message : " << command;
}

void CardOperations::HandleListingReply(const QString& text)
{
    if (text == QLatin1String(Protocol::AckCamFileFinish)) {
        if (m_Session.ReceiveType() == RCV_FILE_LIST) {
            m_Session.BeginExchange(RCV_PICTURE_LIST);
            m_Session.SendCommand(QLatin1String(Protocol::GetFileType) + FileTypeNames.at(2));
            return;
        }
        FinishListing(true, false);
        return;
    }
    if (!text.startsWith(QLatin1String(Protocol::CamFileName)))
        return;
    if (m_FilelistCount >= m_ListingLimit) {
        qCDebug(lcCard) << "Listing stopped after" << m_FilelistCount << "entries";
        FinishListing(false, true);
        return;
    }
    ParseFileEntry(text);
    m_FilelistCount += 1;
}

void CardOperations::ParseFileEntry(const QString& message)
{
    FileRecord record;
    if (ParseFileEntryText(message, record)) {
        m_Files.append(record);
        if (m_FilelistCount == 0 || m_ProgressClock.elapsed() >= ProgressIntervalMs) {
            Q_EMIT ListingProgress(FileRecordName(record), m_FilelistCount);
            m_ProgressClock.start();
        }
    } else {
        // A malformed or unsafe entry is left out, but the listing goes on.
        qCDebug(lcCard) << "Skipped file entry:" << message.left(300);
    }
    m_Session.SendCommand(QLatin1String(Protocol::NextFile));
}

void CardOperations::StopListing()
{
    if (IsListing())
        FinishListing(false, false);
}

void CardOperations::FinishListing(bool complete, bool stoppedAtLimit)
{
    SortFileRecords(m_Files);
    m_Session.EndExchange();
    Q_EMIT ListingFinished(complete, stoppedAtLimit);
}

void CardOperations::StartDelete(const QStringList& names)
{
    if (names.isEmpty() || !m_Session.IsConnected()) {
        CancelDelete();
        return;
    }
    m_DeleteNames = names;
    m_DeleteCounter = 1;
    qCDebug(lcCard) << "---- Select files = " << names.size();
    m_Session.BeginExchange(RCV_DELETE);
    m_DeleteAnswers = 0;
    SendDeleteCommand(0, false);
}

void CardOperations::CancelDelete()
{
    m_Session.EndExchange();
}

void CardOperations::SendDeleteCommand(int index, bool traced)
{
    const QString& name = m_DeleteNames.at(index);
    Q_EMIT DeleteProgress(name, m_DeleteCounter, m_DeleteNames.size());
    m_DeleteCounter += 1;
    const QString type = CameraFileKindOf(name) == CameraFileKind::Video ? FileTypeNames.at(0) : FileTypeNames.at(2);
    const QString command = QLatin1String(Protocol::DeleteFileName) + name + QLatin1String(Protocol::DeleteTypeKey) +
                            type + QLatin1String(Protocol::DeleteFormTail);
    if (traced)
        qCDebug(lcCard) << command;
    m_Session.SendCommand(command);
}

void CardOperations::HandleDeleteReply(const QString& text)
{
    if (text.contains(QLatin1String(Protocol::NoticeDelete)))
        return;
    if (text == QLatin1String(Protocol::DeleteSuccess) || text == QLatin1String(Protocol::DeleteFault)) {
        Q_EMIT FileDeleted(m_DeleteAnswers, text == QLatin1String(Protocol::DeleteSuccess));
        m_DeleteAnswers += 1;
    }
    if (m_DeleteAnswers < m_DeleteNames.size()) {
        SendDeleteCommand(m_DeleteAnswers, true);
        return;
    }
    m_Session.EndExchange();
    Q_EMIT DeleteFinished();
}

void CardOperations::StopFileTransfers()
{
    m_Session.SendCommand(QLatin1String(Protocol::GetFileStop));
}

QString CardOperations::ListingRequest()
{
    return QLatin1String(Protocol::GetFileType) + FileTypeNames.at(0);
}
