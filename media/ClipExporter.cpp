/*
 * Runs one clip export at a time. Start fills a shared Job, names a hidden temporary file in the
 * target folder, and starts a worker thread that makes the folder and calls ClipCopy::Run, passing
 * its reports on to this object's signals through queued calls. The worker's last step queues
 * Conclude, which joins the thread on the exporter's thread and then either removes the temporary
 * file or renames it to the first free clip name. The worker and the exporter share the Job, and
 * its result fields are read only after the join.
 */
#include "media/ClipExporter.h"

#include "media/CaptureNames.h"
#include "media/ClipCopy.h"
#include "media/MediaLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Clips of one start share a name: past this many the folder is taken to
// be no place for more.
constexpr int MostCopies = 99;

}  // namespace

struct ClipExporter::Job {
    QVector<ClipPiece> pieces;
    QString folder;
    QString recordingName;
    // A leading dot hides the file, and it sits in the clip's own folder, so the final rename
    // stays within that folder.
    QString temporary;
    std::atomic<bool> cancel{false};
    // Set by the worker, read once it has ended.
    ClipCopy::Result result;
    // Written by startFound on the worker; stays 0 unless the copy reports a start, and Conclude
    // names the clip with it.
    qint64 startMs = 0;
    // Copied from cancel once Run has returned, so a Cancel that comes after that point keeps the
    // finished clip.
    bool cancelled = false;
};

ClipExporter::ClipExporter(QObject* parent) : QObject(parent)
{
    // Lets ClipLength travel through queued signal connections.
    qRegisterMetaType<ClipLength>();
}

ClipExporter::~ClipExporter()
{
    // A finished worker whose Conclude has not run yet is still joinable too; that queued call
    // never runs once this object is gone, so the temporary file is removed here.
    if (m_Worker.joinable()) {
        m_Job->cancel = true;
        m_Worker.join();
        QFile::remove(m_Job->temporary);
    }
}

void ClipExporter::Start(const QVector<ClipPiece>& pieces, const QString& folder, const QString& recordingName)
{
    // This includes a worker that has ended but whose Conclude is still queued.
    if (Running())
        return;
    m_Job = std::make_shared<Job>();
    m_Job->pieces = pieces;
    m_Job->folder = folder;
    m_Job->recordingName = recordingName;
    // For example, a recordingName of "A_001.mp4" gives ".A_001_clip.mp4.part".
    m_Job->temporary =
        QDir(folder).filePath(QStringLiteral(".%1_clip.mp4.part").arg(QFileInfo(recordingName).completeBaseName()));
    qCDebug(lcMedia).noquote() << "clip export of" << pieces.size() << "pieces to" << folder;
    std::shared_ptr<Job> job = m_Job;
    // Capturing this holds because the destructor joins the thread before the object goes.
    m_Worker = std::thread([this, job] {
        if (!QDir().mkpath(job->folder)) {
            job->result.failure = QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(job->folder));
            // Conclude is queued on this path too, so the thread is still joined; cancelled stays
            // false here, so this failure is reported even if cancel was set.
            QMetaObject::invokeMethod(this, &ClipExporter::Conclude, Qt::QueuedConnection);
            return;
        }
        ClipCopy::Reports reports;
        reports.startFound = [this, job](qint64 startMs) {
            job->startMs = startMs;
            QMetaObject::invokeMethod(this, [this, startMs] { Q_EMIT StartFound(startMs); }, Qt::QueuedConnection);
        };
        reports.progress = [this](int percent) {
            QMetaObject::invokeMethod(this, [this, percent] { Q_EMIT Progress(percent); }, Qt::QueuedConnection);
        };
        job->result = ClipCopy::Run(job->pieces, job->temporary, job->cancel, reports);
        job->cancelled = job->cancel;
        QMetaObject::invokeMethod(this, &ClipExporter::Conclude, Qt::QueuedConnection);
    });
}

void ClipExporter::Cancel()
{
    if (Running())
        m_Job->cancel = true;
}

void ClipExporter::Conclude()
{
    // The worker queued this call as its last step, so the join waits only for that thread to
    // return.
    m_Worker.join();
    const QString failure = m_Job->result.failure;
    const QString temporary = m_Job->temporary;
    if (m_Job->cancelled) {
        QFile::remove(temporary);
        qCDebug(lcMedia) << "clip export cancelled";
        Q_EMIT Cancelled();
        return;
    }
    const QDir folder(m_Job->folder);
    QString target;
    if (failure.isEmpty()) {
        // The first free name; a link or anything else of that name stays.
        for (int copy = 1; copy <= MostCopies && target.isEmpty(); ++copy) {
            const QString candidate = folder.filePath(ClipFileName(m_Job->recordingName, m_Job->startMs, copy));
            const QFileInfo taken(candidate);
            if (taken.exists() || taken.isSymLink())
                continue;
            if (!QFile::rename(temporary, candidate))
                break;
            target = candidate;
        }
    }
    if (!target.isEmpty()) {
        const ClipLength& length = m_Job->result.length;
        qCDebug(lcMedia).noquote() << "clip written:" << target << length.writtenMs << "ms of" << length.askedMs;
        for (const ClipLength::Cut& cut : length.cuts)
            qCDebug(lcMedia).noquote() << "clip cut short:" << cut.name << "ends at" << cut.endMs << "ms";
        Q_EMIT Finished(target, length);
        return;
    }
    // Every name was taken or the rename failed: the temporary file goes and the reason names the
    // folder.
    QFile::remove(temporary);
    const QString reason =
        failure.isEmpty() ? QStringLiteral("cannot rename the clip in %1").arg(QDir::toNativeSeparators(m_Job->folder))
                          : failure;
    qCDebug(lcMedia).noquote() << "clip export failed:" << reason;
    Q_EMIT Failed(reason);
}
