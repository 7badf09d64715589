/*
 * Keeps at most one live window at a time, created by Open and handed to deleteLater by Close. The
 * window's controller follows the same session this object holds by reference. The GPS flag
 * outlives each window: the controller's GpsChanged updates it, and the next window's controller
 * is given it before its stream starts.
 */
#include "app/LiveView.h"

#include <QLoggingCategory>

#include "link/CameraSession.h"
#include "protocol/CameraUrls.h"

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

LiveView::LiveView(LiveWindow::PlayerFactory makePlayer, CameraSession& session, QObject* parent)
    : QObject(parent), m_MakePlayer(std::move(makePlayer)), m_Session(session)
{
}

LiveView::~LiveView()
{
    delete m_Window;
}

void LiveView::Open(bool fromButton, int cameraMode)
{
    // A second Open while a window exists is ignored, so the stream is never asked for twice.
    if (m_Window != nullptr)
        return;
    if (fromButton) {
        LiveController::AskForStream(m_Session, true);
        qCDebug(lcWindow) << " ------   CMD_RTSP_START   ------ ";
    } else {
        m_Session.StopStatusPoll();
        LiveController::AskForStream(m_Session, false);
    }
    m_Window = new LiveWindow(m_MakePlayer);
    LiveController& live = m_Window->Controller();
    live.Follow(&m_Session);
    live.AssumeGpsShown(m_GpsOn);
    connect(&live, &LiveController::GpsChanged, this,
            [this](LiveController::GpsState state) { m_GpsOn = state == LiveController::GpsState::On; });
    m_Window->StartLive(&m_Session, LiveStreamUrl(m_Session.Endpoint()), cameraMode);
    connect(m_Window, &LiveWindow::WindowClose, this, &LiveView::Close);
    live.ShowRecording(m_Session.IsRecording(), m_Session.RecordType());
    qCDebug(lcWindow) << "Start Live ----- m_ReceiveType = " << static_cast<int>(m_Session.ReceiveType());
}

void LiveView::Close()
{
    if (m_Window != nullptr) {
        // The pointer is cleared and the window disconnected before close(), because close emits
        // WindowClose, which is connected to this method and would call it again.
        LiveWindow* window = m_Window;
        m_Window = nullptr;
        window->disconnect(this);
        window->close();
        // The window may be reporting its own close right now.
        window->deleteLater();
    }
    // Polling resumes only on a live link; Closed is emitted either way.
    if (m_Session.IsConnected())
        m_Session.StartStatusPoll();
    Q_EMIT Closed();
    qCDebug(lcWindow) << "Stop Live";
}

void LiveView::RestartStream()
{
    if (m_Window != nullptr) {
        qCDebug(lcWindow) << "Resolution changed, restarting Live View stream...";
        m_Window->RestartStream();
    }
}
