#include "app/FilePlayer.h"

#include "media/CaptureNames.h"
#include "media/ClipExporter.h"
#include "media/GstMediaPlayer.h"
#include "media/SeekBar.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QLoggingCategory>
#include <QShortcut>

#include <functional>

#include "ui_FilePlayer.h"

Q_LOGGING_CATEGORY(lcFilePlayer, "norva.player")

namespace {

// A network recording that stops this far before its known length was cut
// off (the camera went away or out of reach); a little short of the end is
// only the last frame's duration or a rounding of the length.
constexpr qint64 LostShortfallMs = 2000;
constexpr qint64 LostShortfallPercent = 10;
constexpr qint64 ShortJumpMs = 5000;
constexpr qint64 LongJumpMs = 60000;

}  // namespace

FilePlayer::FilePlayer(MediaPlayer* player)
    : QWidget(nullptr), ui(new Ui::FilePlayer), m_Exporter(new ClipExporter(this)),
      m_Snapshots(new SnapshotWriter(this)), m_Player(player ? player : new GstMediaPlayer)
{
    m_Player->setParent(this);
    ui->setupUi(this);
    ui->pushButton_Equalizer->hide();
    ui->FileVideo->SetPlayer(m_Player);
    ui->seek->SetPlayer(m_Player);
    connect(m_Player, &MediaPlayer::Ended, this, &FilePlayer::PlayToEnd);
    connect(m_Player, &MediaPlayer::Failed, this, &FilePlayer::PlayError);
    connect(m_Player, &MediaPlayer::FirstFrame, this, &FilePlayer::VideoShown);
    connect(m_Player, &MediaPlayer::SourceChanged, this, &FilePlayer::FollowSource);
    connect(ui->pushButton_Previous, &QPushButton::clicked, this, [this] { GoToFile(-1); });
    connect(ui->pushButton_Next, &QPushButton::clicked, this, [this] { GoToFile(1); });
    connect(ui->pushButton_Slower, &QPushButton::clicked, this, [this] { ChangeSpeed(-1); });
    connect(ui->pushButton_Faster, &QPushButton::clicked, this, [this] { ChangeSpeed(1); });
    connect(ui->pushButton_Export, &QPushButton::clicked, this, &FilePlayer::ExportClip);
    connect(ui->pushButton_CancelExport, &QPushButton::clicked, m_Exporter, &ClipExporter::Cancel);
    connect(m_Exporter, &ClipExporter::StartFound, this, &FilePlayer::ExportStartFound);
    connect(m_Exporter, &ClipExporter::Progress, ui->progressBar_Export, &QProgressBar::setValue);
    connect(m_Exporter, &ClipExporter::Finished, this, [this](const QString& path, const ClipLength& length) {
        const QString saved = tr("Clip saved: %1").arg(QDir::toNativeSeparators(path));
        ExportEnded(length.cuts.isEmpty() ? saved : ShortClipNote(length) + QLatin1Char(' ') + saved);
    });
    connect(m_Exporter, &ClipExporter::Failed, this, [this](const QString& reason) {
        ExportEnded(tr("The clip could not be exported: %1").arg(reason));
    });
    connect(m_Exporter, &ClipExporter::Cancelled, this, [this] { ExportEnded(tr("Clip export cancelled.")); });
    connect(m_Snapshots, &SnapshotWriter::Finished, this, &FilePlayer::SnapshotSaved);
    AddKeys();
    ShowPlayState();
}

FilePlayer::~FilePlayer()
{
    delete ui;
}

void FilePlayer::Play(const QString& location, int kind)
{
    m_Kind = kind;
    m_Clip.Clear();
    // Clips are copied from local files; online play offers everything else.
    ui->pushButton_Export->setVisible(!IsNetwork());
    if (IsNetwork())
        m_Drive.Build(m_Candidates, location);
    else
        m_Drive.Build(DrivePlaylist::FolderRecordings(QFileInfo(location).absolutePath()),
                      QFileInfo(location).absoluteFilePath());
    OpenCurrent();
    show();
}

void FilePlayer::OpenCurrent()
{
    MediaPlayer::Source source = MediaPlayer::Source::LocalFile;
    const QString location = m_Drive.Current().location;
    if (IsNetwork())
        source = location.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive) ? MediaPlayer::Source::Rtsp
                                                                                      : MediaPlayer::Source::Http;
    m_ErrorReported = false;
    m_VideoSeen = false;
    m_SourceLost = false;
    m_Stopped = false;
    m_Paused = false;
    m_Player->Open(location, source);
    OfferNext();
    ShowTitle();
    ShowMarks();
    ShowPlayState();
}

void FilePlayer::OfferNext()
{
    const DriveRecording* next = m_Drive.Neighbour(1);
    m_Player->SetNext(next ? next->location : QString());
}

void FilePlayer::ShowTitle()
{
    const QString kind = IsNetwork() ? tr("Norva_DVR - Online Video Player") : tr("Norva_DVR - Video File Player");
    setWindowTitle(kind + QStringLiteral(" - ") + m_Drive.Current().name);
}

void FilePlayer::GoToFile(int steps)
{
    if (const DriveRecording* recording = m_Drive.Neighbour(steps)) {
        m_Drive.MoveTo(recording->location);
        OpenCurrent();
    }
}

void FilePlayer::FollowSource(const QString& location)
{
    m_Drive.MoveTo(location);
    OfferNext();
    ShowTitle();
    ShowMarks();
    ShowPlayState();
}

void FilePlayer::SaveSnapshot()
{
    const QImage& frame = ui->FileVideo->CurrentFrame();
    if (frame.isNull()) {
        ui->label_Status->setText(tr("There is no picture to save yet."));
        return;
    }
    // Named after the picture's own time: the player's position may
    // already tell where a seek or a step is going.
    const QString path = QDir(CaptureFolder(m_SaveFolder))
                             .absoluteFilePath(SnapshotFileName(m_Drive.Current().name, ui->FileVideo->CurrentFrameMs()));
    m_Snapshots->Save(frame, path);
}

void FilePlayer::SnapshotSaved(const QString& path, SnapshotWriter::Outcome outcome)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (outcome) {
    case SnapshotWriter::Outcome::Saved:
        ui->label_Status->setText(tr("Picture saved: %1").arg(shown));
        break;
    case SnapshotWriter::Outcome::SymbolicLink:
        ui->label_Status->setText(tr("A symbolic link has the name %1: the picture was not saved.").arg(shown));
        break;
    case SnapshotWriter::Outcome::Failed:
        ui->label_Status->setText(tr("The picture could not be saved to %1").arg(shown));
        break;
    }
}

void FilePlayer::SetMark(bool start)
{
    if (IsNetwork())
        return;
    // A mark is at the picture shown, as a snapshot is.
    const qint64 position = ui->FileVideo->CurrentFrameMs();
    if (ui->FileVideo->CurrentFrame().isNull() || position < 0) {
        ui->label_Status->setText(tr("There is no picture to mark yet."));
        return;
    }
    const QString& location = m_Drive.Current().location;
    if (start)
        m_Clip.SetIn(location, position);
    else
        m_Clip.SetOut(location, position);
    ShowMarks();
}

void FilePlayer::ShowMarks()
{
    const QPair<qint64, qint64> stretch = m_Clip.StretchOf(m_Drive, m_Drive.Index());
    ui->seek->SetMarks(stretch.first, stretch.second);
}

void FilePlayer::ExportClip()
{
    if (IsNetwork() || m_Exporter->Running())
        return;
    const QVector<ClipPiece> pieces = m_Clip.Pieces(m_Drive);
    if (pieces.isEmpty()) {
        ui->label_Status->setText(m_Clip.BothSet() ? tr("The end (O) lies before the start (I).")
                                                   : tr("Set the start with I and the end with O first."));
        return;
    }
    // Named once the copy has found its first picture.
    const QString& name = m_Drive.At(m_Drive.IndexOf(m_Clip.InLocation())).name;
    const QString folder = QDir(CaptureFolder(m_SaveFolder)).absolutePath();
    m_KeyFrameNote.clear();
    m_Exporter->Start(pieces, folder, name);
    ui->progressBar_Export->setValue(0);
    ui->label_Status->setText(tr("Exporting the clip to %1").arg(QDir::toNativeSeparators(folder)));
    ShowExporting(true);
}

void FilePlayer::ExportStartFound(qint64 startMs)
{
    if (startMs < m_Clip.InMs())
        m_KeyFrameNote = tr("It starts at %1, the key frame before the start mark.")
                             .arg(SeekBar::TimeText(startMs, true));
}

void FilePlayer::ExportEnded(const QString& message)
{
    ShowExporting(false);
    ui->label_Status->setText(m_KeyFrameNote.isEmpty() ? message : message + QLatin1Char(' ') + m_KeyFrameNote);
}

QString FilePlayer::ShortClipNote(const ClipLength& length)
{
    QStringList cuts;
    for (const ClipLength::Cut& cut : length.cuts) {
        //: %1 a recording's file name, %2 where in it its pictures end (mm:ss.zzz)
        cuts.append(tr("%1 ends at %2").arg(cut.name, SeekBar::TimeText(cut.endMs, true)));
    }
    //: %1 the clip's length, %2 the length its marks asked for, %3 which recordings end early
    return tr("The clip is %1 s, not %2 s: %3.")
        .arg(QString::number(length.writtenMs / 1000.0, 'f', 1), QString::number(length.askedMs / 1000.0, 'f', 1),
             cuts.join(QStringLiteral("; ")));
}

void FilePlayer::ShowExporting(bool exporting)
{
    ui->progressBar_Export->setVisible(exporting);
    ui->pushButton_CancelExport->setVisible(exporting);
    ui->pushButton_Export->setEnabled(!exporting);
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
    // A source that broke or stalled is a lost camera however far it got:
    // the HTTP source resumes a broken body a few times before it gives up,
    // so it can fail close to the recording's end.
    if (IsNetwork() && m_VideoSeen && (m_Player->SourceBroke() || StoppedBeforeEnd()))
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

const QVector<double>& FilePlayer::Speeds()
{
    static const QVector<double> speeds{0.25, 0.5, 1.0, 2.0, 4.0};
    return speeds;
}

void FilePlayer::AddKeys()
{
    const struct {
        QKeySequence key;
        std::function<void()> action;
    } keys[] = {
        {QKeySequence(Qt::Key_Space), [this] { TogglePause(); }},
        {QKeySequence(Qt::Key_Left), [this] { SeekBy(-ShortJumpMs); }},
        {QKeySequence(Qt::Key_Right), [this] { SeekBy(ShortJumpMs); }},
        {QKeySequence(Qt::SHIFT + Qt::Key_Left), [this] { SeekBy(-LongJumpMs); }},
        {QKeySequence(Qt::SHIFT + Qt::Key_Right), [this] { SeekBy(LongJumpMs); }},
        {QKeySequence(Qt::Key_Home), [this] { m_Player->Seek(0); }},
        // The last picture, not the end itself: that would end the recording.
        {QKeySequence(Qt::Key_End), [this] { m_Player->Seek(qMax<qint64>(0, m_Player->Length() - 1)); }},
        {QKeySequence(Qt::Key_Period), [this] { StepFrame(true); }},
        {QKeySequence(Qt::Key_Comma), [this] { StepFrame(false); }},
        {QKeySequence(Qt::Key_BracketLeft), [this] { ChangeSpeed(-1); }},
        {QKeySequence(Qt::Key_BracketRight), [this] { ChangeSpeed(1); }},
        {QKeySequence(Qt::Key_PageUp), [this] { GoToFile(-1); }},
        {QKeySequence(Qt::Key_PageDown), [this] { GoToFile(1); }},
        {QKeySequence(Qt::CTRL + Qt::Key_S), [this] { SaveSnapshot(); }},
        {QKeySequence(Qt::Key_I), [this] { SetMark(true); }},
        {QKeySequence(Qt::Key_O), [this] { SetMark(false); }},
    };
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key.key, this);
        connect(shortcut, &QShortcut::activated, this, key.action);
    }
}

void FilePlayer::TogglePause()
{
    if (m_Stopped)
        on_pushButton_StopPlay_clicked();
    else
        on_pushButton_PauseContinue_clicked();
}

void FilePlayer::SeekBy(qint64 deltaMs)
{
    const qint64 position = qMax<qint64>(0, m_Player->Position());
    qint64 target = qMax<qint64>(0, position + deltaMs);
    if (m_Player->Length() > 0)
        target = qMin(target, m_Player->Length() - 1);
    m_Player->Seek(target);
}

void FilePlayer::StepFrame(bool forward)
{
    // A step needs a still picture: while playing the next one is moments away.
    if (m_Player->CurrentState() == MediaPlayer::State::Paused)
        m_Player->StepFrame(forward);
}

void FilePlayer::ChangeSpeed(int steps)
{
    const QVector<double>& speeds = Speeds();
    int index = 0;
    while (index + 1 < speeds.size() && speeds[index] < m_Player->Rate())
        ++index;
    index = qBound(0, index + steps, speeds.size() - 1);
    m_Player->SetRate(speeds[index]);
    ShowPlayState();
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
        // The picture of the start waits for Play, as the bar shows.
        m_Player->Pause();
        m_Player->Seek(0);
        m_Stopped = true;
    } else {
        const MediaPlayer::State state = m_Player->CurrentState();
        if (state == MediaPlayer::State::Failed || state == MediaPlayer::State::Idle) {
            // Only a new pipeline brings a failed source back; it is judged anew.
            const qint64 from = qMax<qint64>(0, m_Player->Position());
            m_ErrorReported = false;
            m_VideoSeen = false;
            m_SourceLost = false;
            m_Player->Restart();
            OfferNext();
            if (from > 0)
                m_Player->Seek(from);
        } else {
            // After the end the bar stands at the end: play from the start.
            if (state == MediaPlayer::State::Ended)
                m_Player->Seek(0);
            m_Player->Resume();
        }
        m_Stopped = false;
    }
    m_Paused = false;
    ShowPlayState();
}

void FilePlayer::ShowPlayState()
{
    ui->pushButton_StopPlay->setText(m_Stopped ? tr("Play") : tr("Stop"));
    ui->pushButton_PauseContinue->setText(m_Paused ? tr("Continue") : tr("Pause"));
    ui->pushButton_PauseContinue->setEnabled(!m_Stopped);
    ui->label_Speed->setText(tr("Speed %1x").arg(m_Player->Rate()));
    ui->pushButton_Previous->setEnabled(m_Drive.Neighbour(-1) != nullptr);
    ui->pushButton_Next->setEnabled(m_Drive.Neighbour(1) != nullptr);
}

void FilePlayer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        ShowPlayState();
        // Before its first recording the window has no title to word.
        if (m_Drive.Count() > 0)
            ShowTitle();
    }
    QWidget::changeEvent(event);
}

void FilePlayer::closeEvent(QCloseEvent* event)
{
    // A closed window makes no more sound, whenever its owner deletes it;
    // an unfinished clip is not kept.
    m_Player->Stop();
    m_Exporter->Cancel();
    Q_EMIT WindowClose();
    event->accept();
}
