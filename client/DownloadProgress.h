#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// The status line's account of a running download queue: which file of how
// many, the speed, and the time left for the whole queue. The speed is that
// of the last few seconds, so a transfer that slows down shows it soon.
class DownloadProgress
{
    Q_DECLARE_TR_FUNCTIONS(DownloadProgress)
public:
    // The queue's files by their listed sizes (-1 when unknown); nowMs is a
    // steady clock in milliseconds.
    void Start(const QList<qint64>& sizes, qint64 nowMs);
    // One progress report of the file at index: received counts the whole
    // file, resumedFrom the bytes of it that were in the folder before this
    // transfer. Those are not left to fetch, but neither did they come in
    // this transfer's time: counted as received they would make a resumed
    // download look many times faster than its link. Returns the text to
    // show; it changes at most twice a second, and whenever the file changes.
    QString Update(int index, qint64 received, qint64 total, qint64 nowMs, qint64 resumedFrom = 0);

private:
    struct Sample
    {
        qint64 atMs;
        qint64 doneBytes;
    };

    qint64 BytesLeft(int index, qint64 received, qint64 total) const;

    QList<qint64> m_Sizes;
    QList<Sample> m_Samples;
    qint64 m_FinishedBytes = 0;  // brought by the transfers of the files before the current one
    int m_Index = -1;
    qint64 m_TextAtMs = 0;
    QString m_Text;
};

// "1:05" or "1:02:05".
QString DurationText(qint64 seconds);
