#pragma once

#include "media/ClipLength.h"
#include "media/ClipPiece.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <thread>

// Writes consecutive pieces of local H.264 recordings into one MP4 without
// decoding them (ClipCopy), on a thread of its own, and reports on the
// thread the exporter lives on. The clip is named after its recording and
// the time of its first picture (ClipFileName), which only the copy finds;
// it is written under a temporary name in its folder and takes its own name
// only when complete: a cancelled or failed export leaves nothing behind.
// A file of that name is never replaced: the clip takes the next free one.
class ClipExporter : public QObject
{
    Q_OBJECT
public:
    explicit ClipExporter(QObject* parent = nullptr);
    // Cancels a running export and waits for its thread, which stops at the
    // next picture.
    ~ClipExporter() override;

    // Into folder, made when missing; recordingName is the first piece's
    // recording's. Ignored while an export runs.
    void Start(const QVector<ClipPiece>& pieces, const QString& folder, const QString& recordingName);
    void Cancel();
    bool Running() const { return m_Worker.joinable(); }

Q_SIGNALS:
    // The clip really starts at this millisecond of its first recording
    // (the key frame at or before the start asked for).
    void StartFound(qint64 startMs);
    void Progress(int percent);
    // length tells when a recording ended before its part of the clip.
    void Finished(const QString& path, const ClipLength& length);
    void Failed(const QString& reason);
    void Cancelled();

private:
    struct Job;
    // On the exporter's thread once the worker has ended.
    void Conclude();

    std::thread m_Worker;
    std::shared_ptr<Job> m_Job;
};
