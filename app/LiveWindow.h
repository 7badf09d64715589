#pragma once

#include "live/LiveController.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class CommandChannel;
class QToolButton;

namespace Ui {
class LiveWindow;
}

using LiveWindowTiming = LiveTiming;

// The camera's live picture with the keys that drive the camera while
// watching: on-screen menu or pan/tilt/zoom, manual record and snapshot,
// and the camera's clock, GPS and recording state beside the picture. What
// it does is its LiveController's; the window shows it and passes the
// user's presses on.
class LiveWindow : public QWidget
{
    Q_OBJECT
public:
    using PlayerFactory = LiveController::PlayerFactory;

    explicit LiveWindow(PlayerFactory makePlayer, LiveWindowTiming timing = LiveWindowTiming());
    ~LiveWindow() override;

    LiveController& Controller() { return m_Controller; }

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

private:
    void WireKeys();
    void WireController();
    void AdjustButtonWidths();
    void ApplyTexts();
    void ShowControls();
    void ShowClock();
    void ShowGps(LiveController::GpsState state);
    void ShowRecording(LiveController::Recording recording);
    void ShowTitle(LiveController::Title title, const QString& photoName);

    std::unique_ptr<Ui::LiveWindow> ui;
    // After ui: it goes first, so no picture arrives at a widget already gone.
    LiveController m_Controller;
    std::array<QToolButton*, DirectionKeyCount> m_DirectionButtons{};
    // Untranslated texts of what the window shows now, so that a language
    // change can show them again in the new language.
    const char* m_RecordButtonText;
    const char* m_GpsToolTip;
    const char* m_RecordingToolTip;
    LiveController::Title m_Title = LiveController::Title::Plain;
    QString m_PhotoName;
};
