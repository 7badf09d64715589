#pragma once

#include "media/LiveStreamSupervisor.h"
#include "media/MediaPlayer.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CommandChannel;
class QLabel;
class QToolButton;

namespace Ui {
class LiveWindow;
}

// The waits of the live window, those of its stream's supervision among
// them. The defaults are the product's; tests shorten them and read the
// time from a clock of their own.
struct LiveWindowTiming : LiveStreamTiming {
    int tickMs = 1000;             // clock and GPS poll
    int snapshotTimeoutMs = 10000; // the keys come back when the photo notice does not
    // Monotonic milliseconds; empty means the system's steady clock.
    std::function<qint64()> now;
};

// The camera's live picture with the keys that drive the camera while
// watching: on-screen menu or pan/tilt/zoom, manual record and snapshot,
// and the camera's clock, GPS and recording state beside the picture. A
// player that fails, ends, brings no first picture or stalls is thrown away
// and a new one built, as its LiveStreamSupervisor decides.
class LiveWindow : public QWidget
{
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;

    explicit LiveWindow(PlayerFactory makePlayer, LiveWindowTiming timing = LiveWindowTiming());
    ~LiveWindow() override;

    // level 0 leaves the camera's keys disabled; the picture plays anyway.
    void StartLive(CommandChannel* link, const QString& streamUrl, int level);
    void SetCameraRecordingIcon(bool isRecording, int type);
    void SetCameraDateTime(int year, int month, int day, int hour, int minute, int second);
    void SetGpsStatus(bool on);
    void OnSnapshotTaken(const QString& notification);
    void RestartStream();

public Q_SLOTS:
    void OnRecordingStatusChanged(bool isRecording, int recType);

Q_SIGNALS:
    void WindowClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void OneSecondInterval();
    void on_toolButton_Up_clicked();
    void on_toolButton_Up_pressed();
    void on_toolButton_Up_released();
    void on_toolButton_Down_clicked();
    void on_toolButton_Down_pressed();
    void on_toolButton_Down_released();
    void on_toolButton_Left_clicked();
    void on_toolButton_Left_pressed();
    void on_toolButton_Left_released();
    void on_toolButton_Right_clicked();
    void on_toolButton_Right_pressed();
    void on_toolButton_Right_released();
    void on_toolButton_Enter_clicked();
    void on_toolButton_Record_clicked();
    void on_toolButton_Snapshot_clicked();
    void on_radioButton_OSD_clicked();
    void on_radioButton_PTZ_clicked();
    void TearDownStream();
    void OnRestartTimeout();
    void OnFrameReady(const QImage& frame);
    void OnSnapshotTimeout();

private:
    enum Tag_DirectionKey { KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER, KEY_COUNT };

    void AdjustButtonWidths();
    void ApplyTexts();
    void ApplyKeyMode();
    void SetCameraControlsEnabled(bool on);
    void UpdateLiveElapsed();
    void ShowCameraDateTime(const QDateTime& dateTime);
    void ShowNoCameraDateTime();
    void SendMenuKey(Tag_DirectionKey key);
    void SendPtzKey(Tag_DirectionKey key);
    void SendPtzReset();
    void Send(const char* command);
    bool IsLinkConnected() const;
    void SendStopPair();
    void BuildPlayer();
    void OpenStream();
    void DiscardPlayer();
    qint64 Now() const;

    std::unique_ptr<Ui::LiveWindow> ui;
    CommandChannel* m_Link = nullptr;
    bool m_IsRecording = false;
    int m_record_type = -1;
    QTimer m_OneSecondTimer;
    QDateTime m_CameraDateTime;
    qint64 m_CameraClockStart = -1; // Now() at the last clock reading; -1 before any
    qint64 m_LiveClockStart = -1;   // Now() when the stream was opened; -1 before
    QLabel* m_ElapsedLabel = nullptr;
    std::array<QToolButton*, KEY_COUNT> m_DirectionButtons{};
    std::unique_ptr<MediaPlayer> m_Player;
    int m_ControlLevel = 0;
    QString m_StreamUrl;

    PlayerFactory m_MakePlayer;
    LiveWindowTiming m_Timing;
    LiveStreamSupervisor m_Supervisor;
    QTimer m_SnapshotTimer;
    // Untranslated texts of what the window shows now, so that a language
    // change can show them again in the new language.
    const char* m_RecordButtonText;
    const char* m_GpsToolTip;
    const char* m_RecordingToolTip;
};
