// One download with the client's engine, as the window's queue starts it,
// continuing whatever part an earlier call left. Prints one line:
//   outcome=K fetched=N resumed_from=M file=F
// N is what came over the network by the engine's count, M how many bytes
// of its part it kept and continued after, F the size of the saved file (-1
// when none). bench/resume.sh calls it twice around a cut.

#include "EngineDownload.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    EngineDownload download;
    if (!download.ReadArguments(argc, argv))
        return 2;
    const DownloadOutcome outcome = download.Run();

    const QFileInfo saved(download.SavedPath());
    std::printf("outcome=%d fetched=%lld resumed_from=%lld file=%lld\n", int(outcome),
                static_cast<long long>(download.Engine().BytesFetched()),
                static_cast<long long>(download.Engine().ResumedFrom()),
                static_cast<long long>(saved.exists() ? saved.size() : -1));
    return outcome == DownloadOutcome::Saved ? 0 : 1;
}
