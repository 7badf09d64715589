// The online-play code against names whose codes are known. The client and
// the emulator share the function, so only a table can pin the rule.

#include <QtTest>

#include "protocol/OnlinePlayCode.h"

class TestOnlinePlayCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void code_data();
    void code();
};

void TestOnlinePlayCode::code_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QChar>("code");

    // The expected codes count 0 to 9, then A to Z, for the sequence number modulo 36. For
    // example, 999 leaves 27, which is R; 345, the last three digits of 12345, leaves 21, which is
    // L; and 100 leaves 28, which is S.
    QTest::newRow("three digits") << "20240102_101500_007.mp4" << QChar('7');
    QTest::newRow("ten is A") << "20240102_101500_010.mp4" << QChar('A');
    QTest::newRow("35 is Z") << "20240102_101500_035.mp4" << QChar('Z');
    QTest::newRow("36 wraps to 0") << "20240102_101500_036.mp4" << QChar('0');
    QTest::newRow("999 modulo 36") << "20240102_101500_999.jpg" << QChar('R');
    QTest::newRow("four digits, extension not counted") << "20240102_101500_0012.mp4" << QChar('C');
    QTest::newRow("five digits, last three") << "20240102_101500_12345.mp4" << QChar('L');
    QTest::newRow("one digit, the time not counted") << "20240102_101523_7.mp4" << QChar('7');
    // A name whose stem does not end in digits gives '0', as does an empty name.
    QTest::newRow("no sequence number") << "clip.mp4" << QChar('0');
    QTest::newRow("letter ends the stem") << "20240102_101500_042a.mp4" << QChar('0');
    QTest::newRow("no extension") << "20240102_101500_100" << QChar('S');
    QTest::newRow("dot inside the stem") << "a.b_042.mp4" << QChar('6');
    QTest::newRow("empty") << "" << QChar('0');
    QTest::newRow("other script's digits") << QString::fromUtf8("clip_\xD9\xA3.mp4") << QChar('0');
}

void TestOnlinePlayCode::code()
{
    QFETCH(QString, name);
    // QTEST compares the result with this row's "code" column.
    QTEST(OnlinePlayCode(name), "code");
}

QTEST_GUILESS_MAIN(TestOnlinePlayCode)
#include "test_online_play_code.moc"
