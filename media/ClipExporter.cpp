#include "media/ClipExporter.h"

#include "media/ClipCopy.h"
#include "media/MediaLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

struct ClipExporter::Job {
    QVector<ClipPiece> pieces;
    QString temporary;
    std::atomic<bool> cancel{false};
    // Set by the worker, read once it has ended.
    ClipCopy::Result result;
    bool cancelled = false;
};

ClipExporter::ClipExporter(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<ClipLength>();
}

ClipExporter::~ClipExporter()
{
    if (m_Worker.joinable()) {
        m_Job->cancel = true;
        m_Worker.join();
        QFile::remove(m_Job->temporary);
    }
}

QString ClipExporter::TemporaryPath(const QString& target)
{
    const QFileInfo info(target);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".part"));
}

void ClipExporter::Start(const QVector<ClipPiece>& pieces, const QString& target)
{
    if (Running())
        return;
    m_Target = target;
    m_Job = std::make_shared<Job>();
    m_Job->pieces = pieces;
    m_Job->temporary = TemporaryPath(target);
    qCDebug(lcMedia).noquote() << "clip export of" << pieces.size() << "pieces to" << target;
    std::shared_ptr<Job> job = m_Job;
    m_Worker = std::thread([this, job] {
        ClipCopy::Reports reports;
        reports.startFound = [this](qint64 startMs) {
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
    m_Worker.join();
    const QString failure = m_Job->result.failure;
    const QString temporary = m_Job->temporary;
    if (m_Job->cancelled) {
        QFile::remove(temporary);
        qCDebug(lcMedia) << "clip export cancelled";
        Q_EMIT Cancelled();
        return;
    }
    if (failure.isEmpty()) {
        QFile::remove(m_Target);
        if (QFile::rename(temporary, m_Target)) {
            const ClipLength& length = m_Job->result.length;
            qCDebug(lcMedia).noquote() << "clip written:" << m_Target << length.writtenMs << "ms of" << length.askedMs;
            for (const ClipLength::Cut& cut : length.cuts)
                qCDebug(lcMedia).noquote() << "clip cut short:" << cut.name << "ends at" << cut.endMs << "ms";
            Q_EMIT Finished(m_Target, length);
            return;
        }
    }
    QFile::remove(temporary);
    const QString reason = failure.isEmpty() ? QStringLiteral("cannot rename to %1").arg(m_Target) : failure;
    qCDebug(lcMedia).noquote() << "clip export failed:" << reason;
    Q_EMIT Failed(reason);
}
