/*
 * Checks Crc32b::FileCrc32 by writing each row's bytes to a temporary file and comparing the
 * returned text, "0x" plus eight hex digits, with fixed CRC-32 values, or with zlib's crc32 for a
 * long patterned file; paths that cannot be read as files give the all-zero text.
 */
#include "device/Crc32b.h"

#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

namespace {

// Low byte of (i * 7919) >> 3, so the bytes vary along the file; for i = 1 that is 989, stored as
// 0xdd.
QByteArray patternBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((quint32(i) * 7919u) >> 3);
    return bytes;
}

QString zlibText(const QByteArray& bytes)
{
    // crc32(0, Z_NULL, 0) yields zlib's starting value, so the reference is computed without
    // Crc32b.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                            static_cast<uInt>(bytes.size()));
    // Width 8 with '0' fill keeps leading zeros, as the "leading zero digit" row expects.
    return QStringLiteral("0x%1").arg(crc, 8, 16, QLatin1Char('0'));
}

}  // namespace

class TestCrc32b : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileCrc_data();
    void fileCrc();
    void unopenableFileGivesZero();
};

void TestCrc32b::fileCrc_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("crc");
    // Three whole read blocks plus 5 bytes, so the final read is a short one.
    const QByteArray large = patternBytes(3 * int(Crc32b::ReadBlockBytes) + 5);
    QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("0x352441c2");
    QTest::newRow("check value") << QByteArray("123456789") << QStringLiteral("0xcbf43926");
    QTest::newRow("leading zero digit") << QByteArray("33") << QStringLiteral("0x0a6216d9");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("0x00000000");
    QTest::newRow("several read blocks") << large << zlibText(large);
}

void TestCrc32b::fileCrc()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("image.img")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();
    QTEST(Crc32b::FileCrc32(file.fileName()), "crc");
}

void TestCrc32b::unopenableFileGivesZero()
{
    QTemporaryDir dir;
    QCOMPARE(Crc32b::FileCrc32(dir.filePath(QStringLiteral("missing.img"))), QStringLiteral("0x00000000"));
    // A directory path gives the zero text as well.
    QCOMPARE(Crc32b::FileCrc32(dir.path()), QStringLiteral("0x00000000"));
}

QTEST_GUILESS_MAIN(TestCrc32b)
#include "test_crc32b.moc"
