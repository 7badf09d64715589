#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "client/DownloadProgress.h"
#include "client/MainWindowControls.h"
#include "device/FirmwareUpload.h"
#include "device/FormatJob.h"
#include "files/CameraFile.h"
#include "files/CardOperations.h"
#include "files/DownloadQueue.h"
#include "files/FileRowState.h"
#include "link/SessionTimings.h"
#include "protocol/CameraEndpoint.h"

class CameraSession;

// What the client asks the user before it goes on; Answer() carries the
// reply back.
struct ClientQuestion {
    enum class Kind {
        // names: the chosen files already in the video folder.
        DownloadAgain,
        // names: the protected recordings among the files to delete.
        Delete,
        // Changing the camera needs a login first.
        LogIn,
    };
    Kind kind = Kind::DownloadAgain;
    QStringList names;
};

// The camera workflows without a window: the link and its login, the file
// listing, downloads, online viewing and deleting of chosen camera files,
// the settings read with its read-back, the card format and the firmware
// upload. Its state is two orthogonal
// parts, the link and the one operation that holds the camera; a window
// derives its controls from them, words the signals and answers the
// questions.
class CameraClient : public QObject
{
    Q_OBJECT
public:
    enum class Link { Disconnected, Connecting, Connected };
    Q_ENUM(Link)
    // The operation that holds the camera: Busy is the listing, a delete or
    // online viewing; Settings lasts from the settings read until the
    // camera takes requests again after its dialog.
    enum class Activity { Idle, Busy, Downloading, Settings, ReadingBack };
    Q_ENUM(Activity)

    CameraClient(const CameraEndpoint& endpoint, const SessionTimings& timings, QObject* parent = nullptr);
    ~CameraClient() override;

    CameraSession& Session() { return *m_Session; }
    const CameraSession& Session() const { return *m_Session; }
    CardOperations& Cards() { return *m_Cards; }
    DownloadQueue& Downloads() { return *m_Queue; }
    // A format and a firmware upload outlive the dialog that starts them:
    // they take their answers from the session in any state.
    FormatJob& CardFormat() { return m_Format; }
    FirmwareUpload& Firmware() { return m_Firmware; }

    Link LinkState() const;
    Activity CurrentActivity() const { return m_Activity; }
    // The window's state as far as the camera decides it; the window adds
    // whether a player is open.
    MainWindowState WindowState() const;
    // The live view holds the camera while it is open.
    void SetLiveOpen(bool open);

    void Connect();
    void Disconnect();

    // False, and NotConnected, without a link.
    bool RequireConnection();
    // Asks for the card check that leads to the listing.
    void ListFiles();
    // True when a listing ran and is now stopped.
    bool StopListing();

    // The chosen files, as the table shows them.
    void Download(const QList<CameraFile>& files, const QString& folder);
    // What "Download new files" takes of the listed files still shown: sync's
    // order, without what the folder has.
    void DownloadNew(const QList<CameraFile>& shown, const QString& folder);
    void StopDownloads();
    // Online play of the first file, a video, or a picture fetched to be
    // shown, the others then downloaded into the folder.
    void View(const QList<CameraFile>& files, const QString& folder);
    // The player or the picture viewer closed.
    void EndViewing();
    void Delete(const QList<CameraFile>& files);
    void OpenSettings();
    // After the settings dialog: read the settings back when changes went
    // out and the link holds, else let the camera poll again and free the
    // buttons after idleDelayMs.
    void FinishSettings(bool sentChanges, int idleDelayMs);
    // The card was formatted: nothing listed can be fetched any more.
    void CardFormatted();

    // The user's reply to the last Asked.
    void Answer(bool yes);
    // The login window took the password.
    void LoggedIn();
    // The login window closed: an offer not taken up is forgotten.
    void LoginClosed();

Q_SIGNALS:
    void LinkChanged();
    void ActivityChanged();
    // An operation starts: what the last one left to read goes.
    void Starting();
    void Asked(const ClientQuestion& question);
    void NotConnected();
    void NotIdentified();
    void NothingChosen();
    void FilesRefused(const QStringList& names);
    void LoginWanted(const QString& adminPassword, const QString& maintPassword);
    void SdError();
    void ListingFinished(bool stoppedAtLimit);
    void FileStateChanged(const QString& name, FileRowState state);
    void FileProgress(const QString& name, qint64 received, qint64 total);
    // The running queue's account: which file of how many, speed, time left.
    void QueueProgress(const QString& text);
    void FileQueued(const QString& name, qint64 received, qint64 total);
    // Left out of a download: the folder has it whole.
    void FileSkipped(const QString& name);
    void DownloadsFinished(int saved, int failed, int skipped);
    void DownloadProblem(DownloadQueue::Problem problem, const QString& detail);
    void VideoViewed(const CameraFile& file);
    void PictureViewed(const CameraFile& file);
    void PictureReady(const QString& path);
    // The picture's fetch ended, shown or not.
    void PictureFetchEnded();
    void DeleteFinished(const QStringList& names);
    void SettingsReady();
    void SettingsReadBack();

private:
    enum class AfterLogin { Nothing, CameraSetup, DeleteFiles };
    void SetActivity(Activity activity);
    bool RequireLogin(AfterLogin then);
    bool Choose(const QList<CameraFile>& files);
    void Ask(ClientQuestion::Kind kind, const QStringList& names);
    void LeaveOutLocalCopies(bool downloadAgain);
    void RunDownloadQueue();
    void RunCheckedAction(CardOperations::Action action);
    void StartDownloads();
    void StartViewing();
    void AskToDelete();
    void StartDelete();
    void QueueFinished();
    void SettingsRead();
    void LinkLost(bool operationWasPending);
    QList<QueuedFile> Queued() const;
    QString ChosenName(int position) const;

    CameraSession* m_Session = nullptr;
    CardOperations* m_Cards = nullptr;
    DownloadQueue* m_Queue = nullptr;
    FormatJob m_Format;
    FirmwareUpload m_Firmware;
    bool m_Connecting = false;
    bool m_LiveOpen = false;
    Activity m_Activity = Activity::Idle;
    AfterLogin m_AfterLogin = AfterLogin::Nothing;
    ClientQuestion::Kind m_Question = ClientQuestion::Kind::DownloadAgain;
    QList<CameraFile> m_Chosen;
    // What the user chose to delete when the login was offered.
    QList<CameraFile> m_ToDeleteAfterLogin;
    QString m_Folder;
    QStringList m_PresentNames;
    int m_Skipped = 0;
    // The clock is valid only while a download queue runs.
    DownloadProgress m_Progress;
    QElapsedTimer m_ProgressClock;
    // The picture fetched to be shown, removed when the viewing ends.
    QString m_PicturePath;
    bool m_ViewingPicture = false;
};

Q_DECLARE_METATYPE(ClientQuestion)
