// The picture viewer: a picture is shown whole with its shape kept however
// the window is sized; a header announcing an absurd size is refused before
// anything is decoded; a file that is no picture opens an empty window.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/JpgViewer.h"
#include "tests/common/ModalAnswerer.h"

namespace {

const QString TooLargeText = QStringLiteral("This picture is too large to show.");

QByteArray JpegOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A small JPEG whose frame header claims another size: what a hostile camera
// needs to make a viewer allocate gigabytes.
QByteArray JpegClaiming(int width, int height)
{
    QByteArray bytes = JpegOf(16, 16);
    const int frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0)
        return QByteArray();
    // Marker, length (2), precision (1), then height and width, big-endian.
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QLabel* PictureLabel(const JpgViewer& viewer)
{
    return viewer.findChild<QLabel*>(QStringLiteral("label_ShowJpg"));
}

// The shown picture fills the label in one direction and keeps 4:1.
void VerifyFourToOneFitted(const JpgViewer& viewer)
{
    const QLabel* label = PictureLabel(viewer);
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    QVERIFY(shown.width() <= label->width() && shown.height() <= label->height());
    QVERIFY(shown.width() == label->width() || shown.height() == label->height());
    QVERIFY(qAbs(shown.width() - 4 * shown.height()) <= 4);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
}

}  // namespace

class TestJpgViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showsWholePictureWithItsShape();
    void refusesAbsurdSizes_data();
    void refusesAbsurdSizes();
    void noPictureShowsEmptyWindow();

private:
    std::unique_ptr<QTemporaryDir> m_Dir;
};

void TestJpgViewer::init()
{
    m_Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_Dir->isValid());
}

void TestJpgViewer::showsWholePictureWithItsShape()
{
    const QString path = m_Dir->filePath(QStringLiteral("wide.jpg"));
    QVERIFY(WriteFile(path, JpegOf(1600, 400)));
    ModalAnswerer answerer;
    JpgViewer viewer;
    QSignalSpy closed(&viewer, &JpgViewer::WindowClose);

    viewer.ShowPicture(path);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Norva_DVR"));
    VerifyFourToOneFitted(viewer);

    viewer.resize(300, 600);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.size(), QSize(300, 600), 5000);
    VerifyFourToOneFitted(viewer);
    viewer.resize(900, 200);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.size(), QSize(900, 200), 5000);
    VerifyFourToOneFitted(viewer);

    QVERIFY(viewer.close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(answerer.texts().isEmpty());
}

void TestJpgViewer::refusesAbsurdSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("16000 x 16000") << 16000 << 16000;
    QTest::newRow("a side over 30000") << 40000 << 10;
    QTest::newRow("just over 100 megapixels") << 10001 << 10000;
}

void TestJpgViewer::refusesAbsurdSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const QString path = m_Dir->filePath(QStringLiteral("huge.jpg"));
    QVERIFY(WriteFile(path, JpegClaiming(width, height)));
    ModalAnswerer answerer;
    JpgViewer viewer;
    QSignalSpy closed(&viewer, &JpgViewer::WindowClose);

    viewer.ShowPicture(path);

    // The picture comes from inside a download's callback: the box opens
    // only once control is back in the event loop.
    QVERIFY(answerer.texts().isEmpty());
    QVERIFY(!viewer.isVisible());
    QCOMPARE(closed.count(), 1);
    QVERIFY(PictureLabel(viewer)->pixmap(Qt::ReturnByValue).isNull());
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{TooLargeText}, 5000);
}

void TestJpgViewer::noPictureShowsEmptyWindow()
{
    const QString path = m_Dir->filePath(QStringLiteral("broken.jpg"));
    QVERIFY(WriteFile(path, "this is no picture"));
    ModalAnswerer answerer;
    JpgViewer viewer;
    QSignalSpy closed(&viewer, &JpgViewer::WindowClose);

    viewer.ShowPicture(path);

    QVERIFY(viewer.isVisible());
    QVERIFY(PictureLabel(viewer)->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(PictureLabel(viewer)->text().isEmpty());
    QVERIFY(answerer.texts().isEmpty());
    QCOMPARE(closed.count(), 0);
}

QTEST_MAIN(TestJpgViewer)
#include "test_jpg_viewer.moc"
