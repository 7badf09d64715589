#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "files/CameraFile.h"

class CameraSession;

// A file to delete: its name and the list the camera keeps it in.
struct CardFile {
    QString name;
    CameraFileType type = CameraFileType::Normal;
};

// The SD-card operations as exchanges on the camera session: the card check
// that precedes every file operation, the listing of videos, protected
// recordings, then pictures, and deleting files one at a time. Questions to the user and the table are
// the window's: it hears of every step through the signals.
class CardOperations : public QObject
{
    Q_OBJECT
public:
    // Far above any SD card; a camera that lists more is not listing files.
    static constexpr int DefaultListingLimit = 100000;
    // A camera without protected recordings may not answer their request at
    // all; after this long it is taken to have none.
    static constexpr int DefaultLockListTimeoutMs = 3000;

    // The file operation that runs once the SD card has been checked.
    enum class Action { FileList, Download, OnlinePlay, Delete };
    Q_ENUM(Action)

    explicit CardOperations(CameraSession& session, QObject* parent = nullptr);

    void SetListingLimit(int maxEntries) { m_ListingLimit = maxEntries; }
    void SetLockListTimeout(int ms) { m_LockListTimer.setInterval(ms); }

    // Asks for the card state; the action runs when it is usable. False when
    // the link is down (nothing was sent).
    bool CheckSdStatus(Action action);
    // Tells the camera to stop serving files (the window's Stop Download).
    void StopFileTransfers();
    // The first request of a listing, as the window's message row shows it.
    static QString ListingRequest();
    // The records of the last listing, oldest first once it completed; a
    // protected recording the camera also lists among its videos is there
    // once, as protected.
    const QList<CameraFile>& Files() const { return m_Files; }
    bool IsListing() const;
    // Ends a running listing with what has arrived so far.
    void StopListing();

    // Deletes the named files (after the user confirmed); one command is
    // outstanding at a time.
    void StartDelete(const QList<CardFile>& files);
    // The command that deletes one file; its type is the list it is in.
    static QString DeleteCommand(const CardFile& file);
    // The user declined: the poll resumes.
    void CancelDelete();

Q_SIGNALS:
    void SdError();
    // The card is usable for a download, online play or delete.
    void SdCheckPassed(CardOperations::Action action);
    void ListingStarted();
    // count: entries received before this one (the first shows 0).
    void ListingProgress(const QString& name, int count);
    // stoppedAtLimit: the camera listed more than the limit.
    void ListingFinished(bool complete, bool stoppedAtLimit);
    void DeleteProgress(const QString& name, int counter, int total);
    void FileDeleted(int index, bool deleted);
    void DeleteFinished();

private:
    void HandleSdCheckReply(const QString& text);
    void RequestFileList();
    void RequestList(CameraFileType type);
    void LockListUnanswered();
    void HandleListingReply(const QString& text);
    void ParseFileEntry(const QString& message);
    void MergeProtected(const CameraFile& file);
    void FinishListing(bool complete, bool stoppedAtLimit);
    void HandleDeleteReply(const QString& text);
    void SendDeleteCommand(int index, bool traced);

    CameraSession& m_Session;
    Action m_PendingAction = Action::FileList;
    QList<CameraFile> m_Files;
    CameraFileType m_ListPhase = CameraFileType::Normal;
    // Built at the first protected entry: positions of the names listed so far.
    QHash<QString, int> m_ListedNames;
    QTimer m_LockListTimer;
    // The camera left the protected list unanswered on this connection.
    bool m_LockListMute = false;
    int m_FilelistCount = 0;
    int m_ListingLimit = DefaultListingLimit;
    QElapsedTimer m_ProgressClock;
    QList<CardFile> m_DeleteFiles;
    int m_DeleteAnswers = 0;
    int m_DeleteCounter = 0;
};
