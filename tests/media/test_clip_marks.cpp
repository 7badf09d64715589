/*
 * Checks how start and end marks become the pieces an export copies and the stretch the mark band
 * shows for each recording. Each mark is a recording and a time within it. The marks are set on a
 * three-file drive. Pieces are read back as (file index, start, end) and stretches as (from, to)
 * for every file. A -1 stands for no mark or, as a piece's end, for the file's end.
 */
#include "media/ClipMarks.h"

#include <QtTest>

namespace {

// Three recordings of one drive, named by their starts.
DrivePlaylist ThreeFiles()
{
    // Each recording lies under /v/ with its listed name, and TimeFromName gives its start time.
    QVector<DriveRecording> recordings;
    for (const char* name : {"20240506_070809_001.mp4", "20240506_071009_002.mp4", "20240506_071209_003.mp4"})
        recordings.append({QLatin1String("/v/") + QLatin1String(name), QLatin1String(name),
                           DrivePlaylist::TimeFromName(QLatin1String(name))});
    DrivePlaylist drive;
    drive.Build(recordings, recordings[0].location);
    return drive;
}

}  // namespace

class TestClipMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksMakePiecesAndStretches_data();
    void marksMakePiecesAndStretches();
};

void TestClipMarks::marksMakePiecesAndStretches_data()
{
    // Marks as (file index, ms), -1 for none; pieces as (file, start, end)
    // triples; stretches of the three files as (from, to) pairs.
    QTest::addColumn<QVector<qint64>>("marks");
    QTest::addColumn<QVector<qint64>>("pieces");
    QTest::addColumn<QVector<qint64>>("stretches");
    const qint64 end = ClipMarks::ToEnd;
    QTest::newRow("inside one file") << QVector<qint64>{1, 5000, 1, 9000} << QVector<qint64>{1, 5000, 9000}
                                     << QVector<qint64>{-1, -1, 5000, 9000, -1, -1};
    // Across three files, file 0 runs from 170000 to its end, file 1 is whole and file 2 runs to
    // 3000. The stretches read ToEnd where the end mark lies in a later file and 0 where the start
    // mark lies in an earlier one.
    QTest::newRow("across three files") << QVector<qint64>{0, 170000, 2, 3000}
                                        << QVector<qint64>{0, 170000, -1, 1, 0, -1, 2, 0, 3000}
                                        << QVector<qint64>{170000, end, 0, end, 0, 3000};
    // An end before the start gives no pieces, but each file still shows the mark it holds. Here
    // both lie in file 1, which shows (9000, 5000); in the next row, file 0 shows its end at 100
    // and file 2 its start at 0.
    QTest::newRow("end before start") << QVector<qint64>{1, 9000, 1, 5000} << QVector<qint64>{}
                                      << QVector<qint64>{-1, -1, 9000, 5000, -1, -1};
    QTest::newRow("end in an earlier file") << QVector<qint64>{2, 0, 0, 100} << QVector<qint64>{}
                                            << QVector<qint64>{-1, 100, -1, -1, 0, -1};
    QTest::newRow("start only") << QVector<qint64>{0, 1000, -1, -1} << QVector<qint64>{}
                                << QVector<qint64>{1000, -1, -1, -1, -1, -1};
}

void TestClipMarks::marksMakePiecesAndStretches()
{
    QFETCH(QVector<qint64>, marks);
    QFETCH(QVector<qint64>, pieces);
    QFETCH(QVector<qint64>, stretches);
    const DrivePlaylist drive = ThreeFiles();
    ClipMarks clip;
    // A negative file index leaves that mark unset.
    if (marks[0] >= 0)
        clip.SetIn(drive.At(int(marks[0])).location, marks[1]);
    if (marks[2] >= 0)
        clip.SetOut(drive.At(int(marks[2])).location, marks[3]);

    QVector<qint64> made;
    // Each piece is read back by its recording's index in the drive.
    for (const ClipPiece& piece : clip.Pieces(drive))
        made << drive.IndexOf(piece.path) << piece.startMs << piece.endMs;
    QCOMPARE(made, pieces);
    QVector<qint64> shown;
    // Stretches are read for every file, so a file the marks leave out reads (-1, -1).
    for (int index = 0; index < drive.Count(); ++index)
        shown << clip.StretchOf(drive, index).first << clip.StretchOf(drive, index).second;
    QCOMPARE(shown, stretches);
}

QTEST_GUILESS_MAIN(TestClipMarks)
#include "test_clip_marks.moc"
