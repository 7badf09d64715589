/*
 * Ties a camera's command session, card operations and download queue into one client that the
 * window drives and listens to. The constructor wires the parts' signals into the client's own,
 * and queues those that may lead to a modal question. One activity value marks what holds the
 * camera, and WindowState combines it with the link state into the state the window derives its
 * controls from. Actions on files go through Choose, then a card check whose pass returns through
 * RunCheckedAction, then the start. The order of m_Chosen gives the position that every later
 * report names, and questions asked by signal resume through Answer and LoggedIn.
 */
#include "client/CameraClient.h"

#include <QFile>
#include <QTimer>

#include "files/CameraFileName.h"
#include "files/LocalCopies.h"
#include "link/CameraSession.h"
#include "sync/SyncPlan.h"

CameraClient::CameraClient(const CameraEndpoint& endpoint, const SessionTimings& timings, QObject* parent)
    : QObject(parent)
{
    // Lets ClientQuestion travel through queued signal connections, which need the type registered
    // with Qt's meta-type system.
    qRegisterMetaType<ClientQuestion>();
    m_Session = new CameraSession(endpoint, timings, this);
    m_Cards = new CardOperations(*m_Session, this);
    m_Queue = new DownloadQueue(endpoint, this);
    // Format and firmware watch the same session for their replies and the upload verdict, beside
    // the client's own connections.
    m_Format.WatchReplies(*m_Session);
    m_Firmware.WatchVerdict(*m_Session);

    connect(m_Session, &CameraSession::LinkConnected, this, [this] {
        m_Connecting = false;
        Q_EMIT LinkChanged();
    });
    connect(m_Session, &CameraSession::ConnectTimedOut, this, [this] {
        m_Connecting = false;
        Q_EMIT LinkChanged();
    });
    connect(m_Session, &CameraSession::LinkDisconnected, this, &CameraClient::LinkLost);
    // The camera went silent in the middle of a sequence that holds it (a
    // settings read among them); without this it would stay held for good.
    connect(m_Session, &CameraSession::OperationTimedOut, this, [this] {
        // A download is left alone because it runs on its own connections and ends through the
        // queue's Finished.
        if (m_Activity != Activity::Downloading)
            SetActivity(Activity::Idle);
    });
    // Queued, so SettingsRead runs on a later turn of the event loop, after the session's own
    // reply handling has returned.
    connect(m_Session, &CameraSession::SettingsRead, this, &CameraClient::SettingsRead, Qt::QueuedConnection);

    // Queued: questions are modal, and nothing may be asked inside the
    // reply handler that raised it.
    const auto queued = Qt::QueuedConnection;
    connect(m_Cards, &CardOperations::SdError, this, &CameraClient::SdError, queued);
    connect(m_Cards, &CardOperations::SdCheckPassed, this, &CameraClient::RunCheckedAction, queued);
    connect(m_Cards, &CardOperations::ListingStarted, this, [this] {
        // The file-list button stays usable as Stop: the one way out of a
        // listing the camera never ends.
        Q_EMIT Starting();
        SetActivity(Activity::Busy);
    }, queued);
    connect(m_Cards, &CardOperations::ListingFinished, this, [this](bool, bool stoppedAtLimit) {
        SetActivity(Activity::Idle);
        Q_EMIT ListingFinished(stoppedAtLimit);
    }, queued);
    connect(m_Cards, &CardOperations::FileDeleted, this, [this](int position, bool deleted) {
        // A report whose position lies outside m_Chosen, for example after the choice has changed,
        // is dropped.
        if (position >= 0 && position < m_Chosen.size())
            Q_EMIT FileStateChanged(m_Chosen.at(position).name, deleted ? FileRowState::Deleted : FileRowState::Failed);
    }, queued);
    connect(m_Cards, &CardOperations::DeleteFinished, this, [this] {
        QStringList names;
        for (const CameraFile& file : qAsConst(m_Chosen))
            names << file.name;
        SetActivity(Activity::Idle);
        Q_EMIT DeleteFinished(names);
    }, queued);

    connect(m_Queue, &DownloadQueue::RowStatus, this, [this](int position, FileRowState state) {
        // A picture fetched only to be shown is not in the video folder.
        if (!(m_ViewingPicture && position == 0))
            Q_EMIT FileStateChanged(ChosenName(position), state);
    });
    connect(m_Queue, &DownloadQueue::RowProgress, this,
            [this](int position, qint64 received, qint64 total, qint64 resumedFrom) {
                Q_EMIT FileProgress(ChosenName(position), received, total);
                // The clock is valid only from StartDownloads to QueueFinished, so a picture fetch
                // adds nothing to the overall progress.
                if (m_ProgressClock.isValid())
                    Q_EMIT QueueProgress(
                        m_Progress.Update(position, received, total, m_ProgressClock.elapsed(), resumedFrom));
            });
    connect(m_Queue, &DownloadQueue::RowQueued, this, [this](int position, qint64 received, qint64 total) {
        Q_EMIT FileQueued(ChosenName(position), received, total);
    });
    connect(m_Queue, &DownloadQueue::PictureReady, this, &CameraClient::PictureReady);
    connect(m_Queue, &DownloadQueue::ProblemReported, this, &CameraClient::DownloadProblem);
    connect(m_Queue, &DownloadQueue::Finished, this, &CameraClient::QueueFinished);
}

CameraClient::~CameraClient()
{
    // The queue and the session go first so that nothing they report in
    // their last moments reaches a half-destroyed client.
    delete m_Queue;
    delete m_Cards;
    delete m_Session;
    // Removes any picture still held for viewing, as EndViewing does.
    if (!m_PicturePath.isEmpty())
        QFile::remove(m_PicturePath);
}

CameraClient::Link CameraClient::LinkState() const
{
    if (m_Session->IsConnected())
        return Link::Connected;
    return m_Connecting ? Link::Connecting : Link::Disconnected;
}

MainWindowState CameraClient::WindowState() const
{
    MainWindowState state;
    // LinkState is read twice, and each call settles Connected first, so connecting and connected
    // are never both true.
    state.connecting = LinkState() == Link::Connecting;
    state.connected = LinkState() == Link::Connected;
    state.busy = m_Activity == Activity::Busy;
    state.listing = m_Cards->IsListing();
    state.downloading = m_Activity == Activity::Downloading;
    state.liveOpen = m_LiveOpen;
    state.settingOpen = m_Activity == Activity::Settings || m_Activity == Activity::ReadingBack;
    return state;
}

void CameraClient::SetLiveOpen(bool open)
{
    m_LiveOpen = open;
}

void CameraClient::SetActivity(Activity activity)
{
    // Nothing is emitted when the activity does not change, so listeners see only real
    // transitions.
    if (m_Activity == activity)
        return;
    m_Activity = activity;
    Q_EMIT ActivityChanged();
}

void CameraClient::Connect()
{
    // Set before the session is asked, so a LinkConnected or ConnectTimedOut raised inside
    // Connect() leaves the flag cleared rather than overwritten.
    m_Connecting = true;
    m_Session->Connect();
    Q_EMIT LinkChanged();
}

void CameraClient::Disconnect()
{
    m_Connecting = false;
    m_Session->Disconnect();
    Q_EMIT LinkChanged();
}

void CameraClient::LinkLost(bool operationWasPending)
{
    // A sequence cut off by the lost link will never be answered: the
    // camera must not stay held. Online viewing ends with its window, and
    // a download with its own connections.
    if ((operationWasPending && m_Activity == Activity::Busy) || m_Activity == Activity::Settings ||
        m_Activity == Activity::ReadingBack)
        SetActivity(Activity::Idle);
    Q_EMIT LinkChanged();
}

bool CameraClient::RequireConnection()
{
    if (m_Session->IsConnected())
        return true;
    Q_EMIT NotConnected();
    return false;
}

bool CameraClient::RequireLogin(AfterLogin then)
{
    // Watching and downloading are open to anyone on the camera's network;
    // changing the camera needs the password the camera itself reported.
    if (m_Session->IsLoggedIn())
        return true;
    // A device not yet identified has reported no passwords, so no login can be offered.
    if (!m_Session->DeviceChecked()) {
        Q_EMIT NotIdentified();
        return false;
    }
    // Returns false on every path where it is not logged in. The caller's action is resumed later
    // by LoggedIn through m_AfterLogin.
    m_AfterLogin = then;
    Ask(ClientQuestion::Kind::LogIn, {});
    return false;
}

void CameraClient::LoggedIn()
{
    m_Session->SetLoggedIn();
    const AfterLogin then = m_AfterLogin;
    // Cleared before the deferred call, so a later login that nothing waits for does nothing.
    m_AfterLogin = AfterLogin::Nothing;
    // After the login window has closed, and only if the camera is still
    // free for what the user asked for.
    QTimer::singleShot(0, this, [this, then] {
        // The controls are derived again at this moment, so an action the window would no longer
        // allow, such as deleting during a download, is skipped.
        const MainWindowControls controls = DeriveControls(WindowState());
        if (then == AfterLogin::CameraSetup && controls.cameraSetup)
            OpenSettings();
        else if (then == AfterLogin::DeleteFiles && controls.deleteFiles)
            Delete(QList<CameraFile>(m_ToDeleteAfterLogin));  // a copy: Delete() resets the list
    });
}

void CameraClient::LoginClosed()
{
    m_AfterLogin = AfterLogin::Nothing;
    m_ToDeleteAfterLogin.clear();
}

void CameraClient::Ask(ClientQuestion::Kind kind, const QStringList& names)
{
    // Only one question is outstanding at a time. A later Ask overwrites the kind that Answer goes
    // by.
    m_Question = kind;
    Q_EMIT Asked(ClientQuestion{kind, names});
}

void CameraClient::Answer(bool yes)
{
    switch (m_Question) {
    case ClientQuestion::Kind::DownloadAgain:
        // A "no" drops the files already on disk. The queue runs in both cases, even when nothing
        // is left, and then it reports an empty run at once.
        LeaveOutLocalCopies(yes);
        RunDownloadQueue();
        break;
    case ClientQuestion::Kind::Delete:
        if (yes)
            StartDelete();
        else
            m_Cards->CancelDelete();
        break;
    case ClientQuestion::Kind::LogIn:
        if (yes)
            Q_EMIT LoginWanted(m_Session->AdminPassword(), m_Session->MaintPassword());
        else
            m_AfterLogin = AfterLogin::Nothing;
        break;
    }
}

void CameraClient::ListFiles()
{
    // A passed check for FileList needs nothing in RunCheckedAction. The listing is reported
    // through ListingStarted.
    m_Cards->CheckSdStatus(CardOperations::Action::FileList);
}

bool CameraClient::StopListing()
{
    if (!m_Cards->IsListing())
        return false;
    m_Cards->StopListing();
    return true;
}

bool CameraClient::Choose(const QList<CameraFile>& files)
{
    // Cleared first, so an empty choice, or one in which every name is refused, leaves nothing
    // chosen from an earlier action.
    m_Chosen.clear();
    if (files.isEmpty()) {
        Q_EMIT NothingChosen();
        return false;
    }
    // Only plain names of videos and pictures can be fetched or deleted: any
    // other name would reuse another file's address or send an empty delete.
    QStringList refused;
    for (const CameraFile& file : files) {
        if (CameraFileKindOf(file.name) == CameraFileKind::Unknown || !CanNameInCommands(file.name))
            refused << file.name;
        else
            m_Chosen << file;
    }
    if (!refused.isEmpty())
        Q_EMIT FilesRefused(refused);
    // For example, three files of which one has an Unknown kind: that name goes out in
    // FilesRefused, two are chosen, and the result is true.
    return !m_Chosen.isEmpty();
}

QString CameraClient::ChosenName(int position) const
{
    // Gives an empty name for any position the queue reports outside the current choice.
    return position >= 0 && position < m_Chosen.size() ? m_Chosen.at(position).name : QString();
}

QList<QueuedFile> CameraClient::Queued() const
{
    QList<QueuedFile> queued;
    for (int position = 0; position < m_Chosen.size(); ++position) {
        const CameraFile& file = m_Chosen.at(position);
        // The position is the index into m_Chosen that the queue's RowStatus, RowProgress and
        // RowQueued hand back.
        queued << QueuedFile{file.name, position, file.size, file.recorded};
    }
    return queued;
}

void CameraClient::Download(const QList<CameraFile>& files, const QString& folder)
{
    if (!Choose(files))
        return;
    m_Folder = folder;
    m_Skipped = 0;
    m_PresentNames.clear();
    for (const CameraFile& file : qAsConst(m_Chosen)) {
        // A local copy counts only at the same name and size, as judged by HasLocalCopy in the
        // chosen folder.
        if (HasLocalCopy(folder, file.name, file.size))
            m_PresentNames << file.name;
    }
    if (m_PresentNames.isEmpty()) {
        RunDownloadQueue();
        return;
    }
    // One question for the whole choice: a user who picked a hundred rows
    // is not asked a hundred times.
    Ask(ClientQuestion::Kind::DownloadAgain, m_PresentNames);
}

void CameraClient::LeaveOutLocalCopies(bool downloadAgain)
{
    if (downloadAgain)
        return;
    QList<CameraFile> missing;
    for (const CameraFile& file : qAsConst(m_Chosen)) {
        if (!m_PresentNames.contains(file.name)) {
            missing << file;
            continue;
        }
        Q_EMIT FileSkipped(file.name);
        m_Skipped += 1;
    }
    // For example, 5 chosen with 2 on disk and the answer "no": 2 FileSkipped signals, m_Skipped
    // 2, and 3 files left to fetch.
    m_Chosen = missing;
}

void CameraClient::DownloadNew(const QList<CameraFile>& shown, const QString& folder)
{
    // Ignored while the queue runs, so a second request cannot replace m_Chosen under the running
    // queue.
    if (m_Queue->IsRunning())
        return;
    // The order sync fetches in, so the window and sync agree on what
    // comes first.
    const SyncPlan plan = PlanSync(m_Cards->Files(), folder, FileSelection::All, QDateTime());
    QHash<QString, const CameraFile*> shownByName;
    for (const CameraFile& file : shown)
        shownByName.insert(file.name, &file);
    m_Chosen.clear();
    // Keeps the plan's fetch order but only files that are also shown. The pointers into `shown`
    // stay valid for the whole call.
    for (const PlannedFile& planned : plan.fetch) {
        if (const CameraFile* file = shownByName.value(planned.name))
            m_Chosen << *file;
    }
    m_Folder = folder;
    // Files the plan found already present count as skipped in the final report.
    m_Skipped = plan.present;
    RunDownloadQueue();
}

void CameraClient::RunDownloadQueue()
{
    // With nothing to fetch, the window still sees a start and a finish, with the skipped count.
    if (m_Chosen.isEmpty()) {
        Q_EMIT Starting();
        Q_EMIT DownloadsFinished(0, 0, m_Skipped);
        return;
    }
    // A passed check arrives later through SdCheckPassed. When the check cannot be sent,
    // RequireConnection tells the window if the link is down.
    if (!m_Cards->CheckSdStatus(CardOperations::Action::Download))
        RequireConnection();
}

void CameraClient::RunCheckedAction(CardOperations::Action action)
{
    switch (action) {
    case CardOperations::Action::Download:
        StartDownloads();
        break;
    case CardOperations::Action::OnlinePlay:
        StartViewing();
        break;
    case CardOperations::Action::Delete:
        AskToDelete();
        break;
    case CardOperations::Action::FileList:
        break;
    }
}

void CameraClient::StartDownloads()
{
    Q_EMIT Starting();
    SetActivity(Activity::Downloading);
    // The sizes are given in m_Chosen order, so the positions the tracker is updated with match
    // the queue's.
    QList<qint64> sizes;
    for (const CameraFile& file : qAsConst(m_Chosen))
        sizes << file.size;
    m_ProgressClock.start();
    m_Progress.Start(sizes, m_ProgressClock.elapsed());
    m_Queue->Start(Queued(), m_Folder);
}

void CameraClient::QueueFinished()
{
    // A second call finds the activity no longer Downloading and reports nothing more. This
    // happens when the queue signals Finished after StopDownloads has already called here.
    if (m_Activity == Activity::Downloading) {
        m_ProgressClock.invalidate();
        SetActivity(Activity::Idle);
        Q_EMIT DownloadsFinished(m_Queue->SavedCount(), m_Queue->FailedCount(), m_Skipped);
    } else if (m_ViewingPicture) {
        Q_EMIT PictureFetchEnded();
    }
}

void CameraClient::StopDownloads()
{
    // The camera's transfers are stopped before the queue's own. The result is reported at once
    // rather than waiting for the queue.
    m_Cards->StopFileTransfers();
    m_Queue->Stop();
    QueueFinished();
}

void CameraClient::View(const QList<CameraFile>& files, const QString& folder)
{
    if (!Choose(files))
        return;
    m_Folder = folder;
    if (!m_Cards->CheckSdStatus(CardOperations::Action::OnlinePlay))
        RequireConnection();
}

void CameraClient::StartViewing()
{
    Q_EMIT Starting();
    SetActivity(Activity::Busy);
    // Only the first chosen file is viewed. Busy holds until EndViewing, including for a video,
    // whose playback is left to the window.
    const CameraFile file = m_Chosen.at(0);
    if (CameraFileKindOf(file.name) != CameraFileKind::Picture) {
        Q_EMIT VideoViewed(file);
        return;
    }
    // Known before the fetch starts: a fetch that cannot even open its
    // file ends before StartPicture returns.
    m_ViewingPicture = true;
    m_PicturePath = DownloadQueue::TemporaryPicturePath(m_Folder, file.name);
    Q_EMIT PictureViewed(file);
    m_Queue->StartPicture(Queued(), m_Folder);
}

void CameraClient::EndViewing()
{
    if (!m_PicturePath.isEmpty())
        QFile::remove(m_PicturePath);
    m_PicturePath.clear();
    m_ViewingPicture = false;
    SetActivity(Activity::Idle);
}

void CameraClient::Delete(const QList<CameraFile>& files)
{
    if (!RequireConnection())
        return;
    // Kept before RequireLogin, so a login opened from here can resume the delete with the same
    // files.
    m_ToDeleteAfterLogin = files;
    if (!RequireLogin(AfterLogin::DeleteFiles))
        return;
    // The login succeeded here, so the stash is no longer needed.
    m_ToDeleteAfterLogin.clear();
    if (Choose(files))
        m_Cards->CheckSdStatus(CardOperations::Action::Delete);
}

void CameraClient::AskToDelete()
{
    QStringList locked;
    for (const CameraFile& file : qAsConst(m_Chosen)) {
        // The question names only the locked files, and that list may be empty.
        if (file.type == CameraFileType::Lock)
            locked << file.name;
    }
    Ask(ClientQuestion::Kind::Delete, locked);
}

void CameraClient::StartDelete()
{
    Q_EMIT Starting();
    SetActivity(Activity::Busy);
    QList<CardFile> files;
    // Built in m_Chosen order, so the positions in FileDeleted index m_Chosen directly.
    for (const CameraFile& file : qAsConst(m_Chosen))
        files.append({file.name, file.type});
    m_Cards->StartDelete(files);
}

void CameraClient::OpenSettings()
{
    if (!RequireConnection() || !RequireLogin(AfterLogin::CameraSetup))
        return;
    Q_EMIT Starting();
    // Settings becomes the activity after the read is sent, and SettingsRead opens the dialog by
    // SettingsReady.
    m_Session->ReadSettings();
    SetActivity(Activity::Settings);
}

void CameraClient::SettingsRead()
{
    // The first read opens the dialog. A read-back, started by FinishSettings, ends the exchange
    // and frees the camera instead.
    if (m_Activity != Activity::ReadingBack) {
        Q_EMIT SettingsReady();
        return;
    }
    m_Session->EndExchange();
    SetActivity(Activity::Idle);
    Q_EMIT SettingsReadBack();
}

void CameraClient::FinishSettings(bool sentChanges, int idleDelayMs)
{
    if (sentChanges && m_Session->IsConnected()) {
        // The same read the dialog opens with; the dialog stays closed.
        SetActivity(Activity::ReadingBack);
        m_Session->ReadSettings();
        return;
    }
    m_Session->StartStatusPoll();
    if (idleDelayMs <= 0) {
        SetActivity(Activity::Idle);
        return;
    }
    QTimer::singleShot(idleDelayMs, this, [this] {
        // Only if nothing else has taken the camera during the delay. For example, with 500 ms, a
        // download started meanwhile keeps Downloading.
        if (m_Activity == Activity::Settings)
            SetActivity(Activity::Idle);
    });
}

void CameraClient::CardFormatted()
{
    // A download cannot go on from a card that has just been formatted.
    if (m_Activity == Activity::Downloading)
        StopDownloads();
}
