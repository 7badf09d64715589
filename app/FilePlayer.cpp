#include "app/FilePlayer.h"

#include "media/GstMediaPlayer.h"

#include <QCloseEvent>
#include <QLoggingCategory>

#include "ui_FilePlayer.h"

Q_LOGGING_CATEGORY(lcFilePlayer, "norva.player")

namespace {

// A network recording that stops this far before its known length was cut
// off (the camera went away or out of reach); a little short of the end is
// only the last frame's duration or a rounding of the length.
constexpr qint64 LostShortfallMs = 2000;
constexpr qint64 LostShortfallPercent = 10;

}  // namespace

FilePlayer::FilePlayer(MediaPlayer* player)
    : QWidget(nullptr), ui(new Ui::FilePlayer), m_Player(player ? player : new GstMediaPlayer)
{
    m_Player->setParent(this);
    ui->setupUi(this);
    ui->pushButton_Equalizer->hide();
    ui->FileVideo->SetPlayer(m_Player);
    ui->seek->SetPlayer(m_Player);
    connect(m_Player, &MediaPlayer::Ended, this, &FilePlayer::PlayToEnd);
    connect(m_Player, &MediaPlayer::Failed, this, &FilePlayer::PlayError);
    connect(m_Player, &MediaPlayer::FirstFrame, this, &FilePlayer::VideoShown);
}

FilePlayer::~FilePlayer()
{
    delete ui;
}

void FilePlayer::Play(const QString& location, int kind)
{
    m_Kind = kind;
    MediaPlayer::Source source = MediaPlayer::Source::LocalFile;
    if (kind == PLAY_LOCAL_FILE) {
        setWindowTitle(tr("Norva_DVR - Video File Player"));
    } else {
        source = location.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive) ? MediaPlayer::Source::Rtsp
                                                                                      : MediaPlayer::Source::Http;
        setWindowTitle(tr("Norva_DVR - Online Video Player"));
    }
    m_ErrorReported = false;
    m_VideoSeen = false;
    m_SourceLost = false;
    m_Player->Open(location, source);
    show();
}

void FilePlayer::VideoShown()
{
    m_VideoSeen = true;
}

void FilePlayer::PlayToEnd()
{
    if (IsNetwork() && m_VideoSeen && m_Player->Length() > 0 && StoppedBeforeEnd()) {
        m_SourceLost = true;
        ReportPlayError(QStringLiteral("source lost at %1 of %2 ms").arg(m_Player->Position()).arg(m_Player->Length()));
        return;
    }
    if (m_VideoSeen) {
        m_Stopped = true;
        ShowPlayState();
        Q_EMIT PlayFinished();
    } else {
        ReportPlayError(QStringLiteral("ended without any video output"));
    }
}

void FilePlayer::PlayError(const QString& reason)
{
    qCDebug(lcFilePlayer).noquote() << "[FilePlayer] player error:" << reason;
    if (IsNetwork() && m_VideoSeen && StoppedBeforeEnd())
        m_SourceLost = true;
    ReportPlayError(QStringLiteral("VLC error()"));
}

bool FilePlayer::SourceRefused() const
{
    return IsNetwork() && m_ErrorReported && m_Player->SourceRefused();
}

bool FilePlayer::StoppedBeforeEnd() const
{
    const qint64 length = m_Player->Length();
    const qint64 position = m_Player->Position();
    if (length <= 0 || position < 0)
        return true;
    const qint64 shortfall = length - position;
    return shortfall > LostShortfallMs || shortfall * 100 > length * LostShortfallPercent;
}

void FilePlayer::ReportPlayError(const QString& reason)
{
    if (m_ErrorReported)
        return;
    m_ErrorReported = true;
    qCDebug(lcFilePlayer).noquote() << "[FilePlayer] bad file :" << reason << ", state ="
                                    << static_cast<int>(m_Player->CurrentState());
    Q_EMIT Error();
}

void FilePlayer::on_pushButton_PauseContinue_clicked()
{
    if (m_Paused)
        m_Player->Resume();
    else
        m_Player->Pause();
    m_Paused = !m_Paused;
    ShowPlayState();
}

void FilePlayer::on_pushButton_StopPlay_clicked()
{
    if (!m_Stopped) {
        // Paused, not stopped: the picture stays where it was.
        m_Player->Pause();
        m_Stopped = true;
    } else {
        m_ErrorReported = false;
        m_VideoSeen = false;
        m_SourceLost = false;
        m_Player->Restart();
        m_Stopped = false;
        m_Paused = false;
    }
    ShowPlayState();
}

void FilePlayer::ShowPlayState()
{
    ui->pushButton_StopPlay->setText(m_Stopped ? tr("Play") : tr("Stop"));
    ui->pushButton_PauseContinue->setText(m_Paused ? tr("Continue") : tr("Pause"));
    ui->pushButton_PauseContinue->setEnabled(!m_Stopped);
}

void FilePlayer::closeEvent(QCloseEvent* event)
{
    // A closed window makes no more sound, whenever its owner deletes it.
    m_Player->Stop();
    Q_EMIT WindowClose();
    event->accept();
}
