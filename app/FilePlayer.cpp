/*
 * A playback window around a PlaybackController that does the work. Buttons and keyboard shortcuts
 * call the controller's slots, and the controller's signals rewrite the buttons, speed label,
 * title, seek bar marks and status line. Its end-of-recording and failure signals pass straight on
 * as the window's own signals, so the owner decides what to show. Clip export shows a progress bar
 * and cancel button from ExportStarted until ExportSaved, ExportFailed or ExportCancelled. Closing
 * closes the controller before WindowClose is emitted.
 */
#include "app/FilePlayer.h"

#include "media/widgets/SeekBar.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include <functional>

#include "ui_FilePlayer.h"

namespace {

// Arrow keys jump by 5000 ms, and with Shift by 60000 ms, backward or forward.
constexpr qint64 ShortJumpMs = 5000;
constexpr qint64 LongJumpMs = 60000;

}  // namespace

// m_Controller is built from the given player before the body runs, so the video widget and seek
// bar can be handed its Player().
FilePlayer::FilePlayer(MediaPlayer* player) : QWidget(nullptr), ui(new Ui::FilePlayer), m_Controller(player, this)
{
    ui->setupUi(this);
    ui->pushButton_Equalizer->hide();
    ui->FileVideo->SetPlayer(m_Controller.Player());
    ui->seek->SetPlayer(m_Controller.Player());
    WireButtons();
    WireController();
    AddKeys();
    // These calls give the buttons and labels their first state before any signal arrives.
    ShowPlayState();
    ShowSpeed();
    ShowNeighbours();
}

FilePlayer::~FilePlayer() = default;

// The export button shows only for a local file, and is set before play starts.
void FilePlayer::Play(const QString& location, PlaybackController::Origin origin)
{
    // Clips are copied from local files; online play offers everything else.
    ui->pushButton_Export->setVisible(origin == PlaybackController::Origin::LocalFile);
    m_Controller.Play(location, origin);
    show();
}

void FilePlayer::WireButtons()
{
    // The controller is the context of every connection here, so they end with it.
    PlaybackController* controller = &m_Controller;
    connect(ui->pushButton_PauseContinue, &QPushButton::clicked, controller, &PlaybackController::PauseOrContinue);
    connect(ui->pushButton_StopPlay, &QPushButton::clicked, controller, &PlaybackController::StopOrPlay);
    // -1 and 1 are the direction through the drive's recordings, and for speed a step down or up.
    connect(ui->pushButton_Previous, &QPushButton::clicked, controller, [controller] { controller->GoToFile(-1); });
    connect(ui->pushButton_Next, &QPushButton::clicked, controller, [controller] { controller->GoToFile(1); });
    connect(ui->pushButton_Slower, &QPushButton::clicked, controller, [controller] { controller->ChangeSpeed(-1); });
    connect(ui->pushButton_Faster, &QPushButton::clicked, controller, [controller] { controller->ChangeSpeed(1); });
    connect(ui->pushButton_Export, &QPushButton::clicked, controller, &PlaybackController::ExportClip);
    connect(ui->pushButton_CancelExport, &QPushButton::clicked, controller, &PlaybackController::CancelExport);
}

void FilePlayer::WireController()
{
    connect(&m_Controller, &PlaybackController::StateChanged, this, &FilePlayer::ShowPlayState);
    connect(&m_Controller, &PlaybackController::RateChanged, this, &FilePlayer::ShowSpeed);
    connect(&m_Controller, &PlaybackController::RecordingChanged, this, [this] {
        ShowTitle();
        ShowNeighbours();
    });
    // MarksChanged goes straight to the seek bar; the window adds nothing.
    connect(&m_Controller, &PlaybackController::MarksChanged, ui->seek, &SeekBar::SetMarks);
    // Signal to signal: Finished and Failed reach the owner as PlayFinished and Error.
    connect(&m_Controller, &PlaybackController::Finished, this, &FilePlayer::PlayFinished);
    connect(&m_Controller, &PlaybackController::Failed, this, &FilePlayer::Error);
    connect(&m_Controller, &PlaybackController::Refused, this, &FilePlayer::ShowRefusal);
    connect(&m_Controller, &PlaybackController::SnapshotSaved, this, &FilePlayer::ShowSnapshotSaved);
    connect(&m_Controller, &PlaybackController::ExportStarted, this, &FilePlayer::ShowExportStarted);
    connect(&m_Controller, &PlaybackController::ExportProgress, ui->progressBar_Export, &QProgressBar::setValue);
    connect(&m_Controller, &PlaybackController::ExportSaved, this, [this](const QString& path, const ClipLength& length) {
        const QString saved = tr("Clip saved: %1").arg(QDir::toNativeSeparators(path));
        // Without cuts the clip is as long as its marks and the message only names the path; with
        // cuts, ShortClipNote comes before it.
        ShowExportEnded(length.cuts.isEmpty() ? saved : ShortClipNote(length) + QLatin1Char(' ') + saved);
    });
    connect(&m_Controller, &PlaybackController::ExportFailed, this, [this](const QString& reason) {
        ShowExportEnded(tr("The clip could not be exported: %1").arg(reason));
    });
    connect(&m_Controller, &PlaybackController::ExportCancelled, this,
            [this] { ShowExportEnded(tr("Clip export cancelled.")); });
}

void FilePlayer::AddKeys()
{
    PlaybackController* controller = &m_Controller;
    // One table of key and action, so each shortcut is made by the same loop below.
    const struct {
        QKeySequence key;
        std::function<void()> action;
    } keys[] = {
        {QKeySequence(Qt::Key_Space), [controller] { controller->TogglePause(); }},
        {QKeySequence(Qt::Key_Left), [controller] { controller->SeekBy(-ShortJumpMs); }},
        {QKeySequence(Qt::Key_Right), [controller] { controller->SeekBy(ShortJumpMs); }},
        {QKeySequence(Qt::SHIFT + Qt::Key_Left), [controller] { controller->SeekBy(-LongJumpMs); }},
        {QKeySequence(Qt::SHIFT + Qt::Key_Right), [controller] { controller->SeekBy(LongJumpMs); }},
        {QKeySequence(Qt::Key_Home), [controller] { controller->SeekToStart(); }},
        {QKeySequence(Qt::Key_End), [controller] { controller->SeekToLastPicture(); }},
        {QKeySequence(Qt::Key_Period), [controller] { controller->StepFrame(true); }},
        {QKeySequence(Qt::Key_Comma), [controller] { controller->StepFrame(false); }},
        {QKeySequence(Qt::Key_BracketLeft), [controller] { controller->ChangeSpeed(-1); }},
        {QKeySequence(Qt::Key_BracketRight), [controller] { controller->ChangeSpeed(1); }},
        {QKeySequence(Qt::Key_PageUp), [controller] { controller->GoToFile(-1); }},
        {QKeySequence(Qt::Key_PageDown), [controller] { controller->GoToFile(1); }},
        {QKeySequence(Qt::CTRL + Qt::Key_S), [controller] { controller->SaveSnapshot(); }},
        {QKeySequence(Qt::Key_I), [controller] { controller->MarkClipStart(); }},
        {QKeySequence(Qt::Key_O), [controller] { controller->MarkClipEnd(); }},
    };
    for (const auto& key : keys) {
        // Each QShortcut is a child of the window and goes with it; with its default context it
        // fires while the window is active.
        auto* shortcut = new QShortcut(key.key, this);
        connect(shortcut, &QShortcut::activated, controller, key.action);
    }
}

void FilePlayer::ShowPlayState()
{
    const PlaybackController::State state = m_Controller.CurrentState();
    // Stopped shows Play and disables Pause; Paused shows Continue; any other state shows Stop and
    // Pause.
    ui->pushButton_StopPlay->setText(state == PlaybackController::State::Stopped ? tr("Play") : tr("Stop"));
    ui->pushButton_PauseContinue->setText(state == PlaybackController::State::Paused ? tr("Continue") : tr("Pause"));
    ui->pushButton_PauseContinue->setEnabled(state != PlaybackController::State::Stopped);
}

void FilePlayer::ShowSpeed()
{
    // A rate of 2 reads "Speed 2x".
    ui->label_Speed->setText(tr("Speed %1x").arg(m_Controller.Rate()));
}

void FilePlayer::ShowTitle()
{
    const QString kind =
        m_Controller.IsOnline() ? tr("Norva_DVR - Online Video Player") : tr("Norva_DVR - Video File Player");
    // The name is that of the drive's current recording, which RecordingChanged updates.
    setWindowTitle(kind + QStringLiteral(" - ") + m_Controller.Drive().Current().name);
}

void FilePlayer::ShowNeighbours()
{
    ui->pushButton_Previous->setEnabled(m_Controller.HasNeighbour(-1));
    ui->pushButton_Next->setEnabled(m_Controller.HasNeighbour(1));
}

void FilePlayer::ShowRefusal(PlaybackController::Refusal refusal)
{
    // With no default branch, a refusal outside these four leaves the status line as it was.
    switch (refusal) {
    case PlaybackController::Refusal::NoPictureToSave:
        ui->label_Status->setText(tr("There is no picture to save yet."));
        break;
    case PlaybackController::Refusal::NoPictureToMark:
        ui->label_Status->setText(tr("There is no picture to mark yet."));
        break;
    case PlaybackController::Refusal::NoClipMarks:
        ui->label_Status->setText(tr("Set the start with I and the end with O first."));
        break;
    case PlaybackController::Refusal::ClipEndBeforeStart:
        ui->label_Status->setText(tr("The end (O) lies before the start (I)."));
        break;
    }
}

void FilePlayer::ShowSnapshotSaved(const QString& path, SnapshotWriter::Outcome outcome)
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

void FilePlayer::ShowExportStarted(const QString& folder)
{
    // Reset to zero so a previous export's last value does not show at the start.
    ui->progressBar_Export->setValue(0);
    ui->label_Status->setText(tr("Exporting the clip to %1").arg(QDir::toNativeSeparators(folder)));
    ShowExporting(true);
}

void FilePlayer::ShowExportEnded(const QString& message)
{
    ShowExporting(false);
    const qint64 keyFrameMs = m_Controller.ExportStartBeforeMark();
    // A negative value means no key-frame note. Otherwise the clip started earlier than the start
    // mark, and the note names where.
    if (keyFrameMs < 0) {
        ui->label_Status->setText(message);
        return;
    }
    const QString keyFrameNote =
        tr("It starts at %1, the key frame before the start mark.").arg(SeekBar::TimeText(keyFrameMs, true));
    ui->label_Status->setText(message + QLatin1Char(' ') + keyFrameNote);
}

// Lengths are written in seconds with one decimal: 12300 ms written of 20000 asked gives "12.3"
// and "20.0", and the recordings that end early are joined with "; ".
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
    // The export button is disabled while an export runs, so a second one cannot be started from
    // it.
    ui->pushButton_Export->setEnabled(!exporting);
}

void FilePlayer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi restores the form's button and label texts, so the play state and speed
        // are written again after it.
        ui->retranslateUi(this);
        ShowPlayState();
        ShowSpeed();
        // Before its first recording the window has no title to word.
        if (m_Controller.Drive().Count() > 0)
            ShowTitle();
    }
    QWidget::changeEvent(event);
}

void FilePlayer::closeEvent(QCloseEvent* event)
{
    // A closed window makes no more sound, whenever its owner deletes it;
    // an unfinished clip is not kept.
    m_Controller.Close();
    // Emitted after Close, so the owner finds the controller closed when it reacts.
    Q_EMIT WindowClose();
    event->accept();
}
