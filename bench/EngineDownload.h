#pragma once

// One file fetched by the client's engine as the window's queue starts it,
// from the command line "URL FOLDER LISTED_SIZE": the part the download and
// resume benchmarks share.

#include "files/ResumableDownload.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <QUrl>

#include <cstdio>

class EngineDownload
{
public:
    EngineDownload() : m_Engine(m_Network) { m_Network.setProxy(QNetworkProxy::NoProxy); }

    // False, after the usage line, when the arguments are not the three.
    bool ReadArguments(int argc, char* argv[])
    {
        if (argc != 4) {
            std::fprintf(stderr, "usage: %s URL FOLDER LISTED_SIZE\n", argv[0]);
            return false;
        }
        m_Url = QUrl(QString::fromLocal8Bit(argv[1]), QUrl::TolerantMode);
        m_Folder = QString::fromLocal8Bit(argv[2]);
        m_ListedSize = QByteArray(argv[3]).toLongLong();
        return true;
    }

    // Fetches the file and returns the engine's outcome; nothing waits
    // longer than the time limit.
    DownloadOutcome Run()
    {
        bool finished = false;
        DownloadOutcome outcome = DownloadOutcome::Failed;
        QObject::connect(&m_Engine, &ResumableDownload::Finished, &m_Engine,
                         [&](DownloadOutcome result, const QString&) {
                             outcome = result;
                             finished = true;
                             QCoreApplication::quit();
                         });
        QTimer::singleShot(TimeLimitMs, &m_Engine, &ResumableDownload::Abort);
        m_Engine.Start(m_Url, m_Folder, m_Url.fileName(), m_ListedSize);
        if (!finished)
            QCoreApplication::exec();
        return outcome;
    }

    const ResumableDownload& Engine() const { return m_Engine; }
    QString SavedPath() const { return m_Folder + QLatin1Char('/') + m_Url.fileName(); }

private:
    static constexpr int TimeLimitMs = 15 * 60 * 1000;

    QNetworkAccessManager m_Network;
    ResumableDownload m_Engine;
    QUrl m_Url;
    QString m_Folder;
    qint64 m_ListedSize = 0;
};
