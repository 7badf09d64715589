/*
 * Runs the SD-card check, the listing and the deletes as exchanges on the shared session: each
 * step opens an exchange for one receive state and sends a command, and the handler registered for
 * that state moves the work on. A passed check either ends in a signal for download, play or
 * delete, or leads into the listing. The listing asks for videos, then protected recordings, then
 * pictures, and merges protected entries into the records already gathered. The listing phase, the
 * lock-list timer and the pending action are state shared between these handlers.
 */
#include "files/CardOperations.h"

#include <QLoggingCategory>

#include "link/CameraSession.h"
#include "protocol/Protocol.h"

Q_LOGGING_CATEGORY(lcCard, "norva.card")

namespace {

// Repainting the progress costs more than the exchange itself; ten updates
// a second show it just as well.
constexpr int ProgressIntervalMs = 100;

}  // namespace

CardOperations::CardOperations(CameraSession& session, QObject* parent) : QObject(parent), m_Session(session)
{
    // The window hears of a passed check through a queued connection.
    qRegisterMetaType<Action>();
    // One handler serves both listing states; m_ListPhase, not the receive state, tells which list
    // a reply belongs to.
    const auto listing = [this](const QString& text) { HandleListingReply(text); };
    m_Session.SetStateHandler(ReceiveState::SdCheck, [this](const QString& text) { HandleSdCheckReply(text); });
    m_Session.SetStateHandler(ReceiveState::FileList, listing);
    m_Session.SetStateHandler(ReceiveState::PictureList, listing);
    m_Session.SetStateHandler(ReceiveState::Delete, [this](const QString& text) { HandleDeleteReply(text); });
    m_LockListTimer.setSingleShot(true);
    m_LockListTimer.setInterval(DefaultLockListTimeoutMs);
    connect(&m_LockListTimer, &QTimer::timeout, this, &CardOperations::LockListUnanswered);
    // Another connection may be another camera.
    connect(&m_Session, &CameraSession::LinkConnected, this, [this] { m_LockListMute = false; });
    connect(&m_Session, &CameraSession::LinkDisconnected, &m_LockListTimer, &QTimer::stop);
}

bool CardOperations::CheckSdStatus(Action action)
{
    if (!m_Session.IsConnected())
        return false;
    // Only a new listing starts empty; the other actions keep the last listing's records.
    if (action == Action::FileList)
        m_Files.clear();
    m_PendingAction = action;
    m_Session.BeginExchange(ReceiveState::SdCheck);
    m_Session.SendCommand(QLatin1String(Protocol::GetFormatStatus));
    return true;
}

bool CardOperations::IsListing() const
{
    const ReceiveState state = m_Session.ReceiveType();
    return state == ReceiveState::FileList || state == ReceiveState::PictureList;
}

void CardOperations::HandleSdCheckReply(const QString& text)
{
    // An error answer ends the exchange whatever action was pending, and no action runs.
    if (text.startsWith(QLatin1String(Protocol::AckFormatStatusErr))) {
        m_Session.EndExchange();
        Q_EMIT SdError();
        return;
    }
    switch (m_PendingAction) {
    case Action::Download:
    case Action::OnlinePlay:
        m_Session.EndExchange();
        Q_EMIT SdCheckPassed(m_PendingAction);
        break;
    case Action::Delete:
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
    // The entry count and the name index belong to one listing and start over here.
    m_FilelistCount = 0;
    m_ListedNames.clear();
    RequestList(CameraFileType::Normal);
}

void CardOperations::RequestList(CameraFileType type)
{
    m_ListPhase = type;
    // The protected list is read in the FileList state too; only pictures have their own state.
    m_Session.BeginExchange(type == CameraFileType::Picture ? ReceiveState::PictureList : ReceiveState::FileList);
    const QString command = QLatin1String(Protocol::GetFileType) + CameraFileTypeName(type);
    m_Session.SendCommand(command);
    // Only this phase is timed; a reply of any kind stops the timer in HandleListingReply.
    if (type == CameraFileType::Lock)
        m_LockListTimer.start();
    qCDebug(lcCard) << "Send message : " << command;
}

void CardOperations::LockListUnanswered()
{
    // The timer may fire after the listing was stopped or has moved on; then nothing is asked.
    if (!IsListing() || m_ListPhase != CameraFileType::Lock)
        return;
    qCDebug(lcCard) << "No answer to the protected list: taken as none, not asked again on this connection";
    // Kept until the next LinkConnected, so later listings go straight from videos to pictures.
    m_LockListMute = true;
    RequestList(CameraFileType::Picture);
}

void CardOperations::HandleListingReply(const QString& text)
{
    if (m_ListPhase == CameraFileType::Lock)
        m_LockListTimer.stop();
    if (text == QLatin1String(Protocol::AckCamFileFinish)) {
        // The finish answer moves the phases on: Normal to Lock (Picture when muted), Lock to
        // Picture, and Picture to a complete finish.
        if (m_ListPhase == CameraFileType::Normal && !m_LockListMute)
            RequestList(CameraFileType::Lock);
        else if (m_ListPhase != CameraFileType::Picture)
            RequestList(CameraFileType::Picture);
        else
            FinishListing(true, false);
        return;
    }
    if (!text.startsWith(QLatin1String(Protocol::CamFileName)))
        return;
    // Checked before parsing: with a limit of 100000, the 100001st entry ends the listing as
    // incomplete and stopped at the limit, and no next entry is asked for.
    if (m_FilelistCount >= m_ListingLimit) {
        qCDebug(lcCard) << "Listing stopped after" << m_FilelistCount << "entries";
        FinishListing(false, true);
        return;
    }
    ParseFileEntry(text);
    // Skipped entries count as well, so the limit and the progress count every entry the camera
    // sent.
    m_FilelistCount += 1;
}

void CardOperations::ParseFileEntry(const QString& message)
{
    // Asked first: the camera looks up the next entry while this one is read.
    m_Session.SendCommand(QLatin1String(Protocol::NextFile));
    CameraFile file;
    if (ParseFileEntryText(message, file, m_ListPhase)) {
        // The first entry always shows; after it, at most one update per interval.
        if (m_FilelistCount == 0 || m_ProgressClock.elapsed() >= ProgressIntervalMs) {
            Q_EMIT ListingProgress(file.name, m_FilelistCount);
            m_ProgressClock.start();
        }
        if (m_ListPhase == CameraFileType::Lock)
            MergeProtected(file);
        else
            m_Files.append(std::move(file));
    } else {
        // A malformed or unsafe entry is left out, but the listing goes on.
        qCDebug(lcCard) << "Skipped file entry:" << message.left(300);
    }
}

void CardOperations::MergeProtected(const CameraFile& file)
{
    // Built lazily from the videos listed so far; names added below keep later protected repeats
    // from being appended twice.
    if (m_ListedNames.isEmpty()) {
        m_ListedNames.reserve(m_Files.size());
        for (int i = 0; i < m_Files.size(); ++i)
            m_ListedNames.insert(m_Files.at(i).name, i);
    }
    const auto listed = m_ListedNames.constFind(file.name);
    if (listed == m_ListedNames.constEnd()) {
        m_ListedNames.insert(file.name, m_Files.size());
        m_Files.append(file);
        return;
    }
    // A repeated name updates the existing record in place, so the file keeps its first position
    // and appears once.
    if (MergeProtectedFile(m_Files[listed.value()], file))
        qCDebug(lcCard) << "Listed twice with different sizes:" << file.name;
}

void CardOperations::StopListing()
{
    if (IsListing())
        FinishListing(false, false);
}

void CardOperations::FinishListing(bool complete, bool stoppedAtLimit)
{
    // The timer stops so a pending timeout cannot ask for a list after the finish; the index goes
    // because sorting moves the positions.
    m_LockListTimer.stop();
    m_ListedNames.clear();
    SortCameraFiles(m_Files);
    m_Session.EndExchange();
    Q_EMIT ListingFinished(complete, stoppedAtLimit);
}

void CardOperations::StartDelete(const QList<CardFile>& files)
{
    // With nothing to delete, or no link, the exchange is closed as for a declined delete.
    if (files.isEmpty() || !m_Session.IsConnected()) {
        CancelDelete();
        return;
    }
    m_DeleteFiles = files;
    m_DeleteCounter = 1;
    qCDebug(lcCard) << "---- Select files = " << files.size();
    m_Session.BeginExchange(ReceiveState::Delete);
    m_DeleteAnswers = 0;
    SendDeleteCommand(0, false);
}

void CardOperations::CancelDelete()
{
    m_Session.EndExchange();
}

void CardOperations::SendDeleteCommand(int index, bool traced)
{
    const CardFile& file = m_DeleteFiles.at(index);
    Q_EMIT DeleteProgress(file.name, m_DeleteCounter, m_DeleteFiles.size());
    m_DeleteCounter += 1;
    const QString command = DeleteCommand(file);
    if (traced)
        qCDebug(lcCard) << command;
    m_Session.SendCommand(command);
}

void CardOperations::HandleDeleteReply(const QString& text)
{
    if (text.contains(QLatin1String(Protocol::NoticeDelete)))
        return;
    if (text == QLatin1String(Protocol::DeleteSuccess) || text == QLatin1String(Protocol::DeleteFault)) {
        // The answer's index is the number of answers before it, which is its file's position in
        // m_DeleteFiles.
        Q_EMIT FileDeleted(m_DeleteAnswers, text == QLatin1String(Protocol::DeleteSuccess));
        m_DeleteAnswers += 1;
    }
    // With three files, the first answer sends file 1; the third ends the exchange and
    // DeleteFinished follows. Any other reply sends the unanswered file's command again.
    if (m_DeleteAnswers < m_DeleteFiles.size()) {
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
    return QLatin1String(Protocol::GetFileType) + CameraFileTypeName(CameraFileType::Normal);
}

QString CardOperations::DeleteCommand(const CardFile& file)
{
    return QLatin1String(Protocol::DeleteFileName) + file.name + QLatin1String(Protocol::DeleteTypeKey) +
           CameraFileTypeName(file.type) + QLatin1String(Protocol::DeleteFormTail);
}
