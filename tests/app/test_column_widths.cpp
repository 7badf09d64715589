// The file table's columns share the table's width: in proportion to their
// first widths, extra room to the file name, never below a minimum.

#include <QtTest>
#include <numeric>

#include "client/ColumnWidths.h"

namespace {

// The file name column is the widest at the start, and it takes whatever room is left over after
// rounding.
const QVector<int> FirstWidths{140, 280, 120, 90, 100, 140};  // 870 in all
const int FilenameColumn = 1;

int Total(const QVector<int>& widths)
{
    return std::accumulate(widths.cbegin(), widths.cend(), 0);
}

}  // namespace

class ColumnWidthsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fitsTheAvailableWidth_data();
    void fitsTheAvailableWidth();
};

void ColumnWidthsTest::fitsTheAvailableWidth_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<QVector<int>>("minimums");
    QTest::addColumn<QVector<int>>("expected");
    const QVector<int> small{40, 60, 40, 40, 40, 60};
    QTest::newRow("exactly the first widths") << 870 << small << FirstWidths;
    // 1000 is 130 more than 870, and all 130 go to the file name: 280 + 130 = 410.
    QTest::newRow("wider: the file name takes the rest") << 1000 << small
                                                          << QVector<int>{140, 410, 120, 90, 100, 140};
    // At 620 each column gets width × 620 / 870, rounded down: 99, 199, 85, 64, 71, 99. Those make
    // 617, so the 3 left over go to the file name: 202.
    QTest::newRow("narrower: shares, rounding to the file name")
        << 620 << small << QVector<int>{99, 202, 85, 64, 71, 99};
    // Column 3's share of 64 is under its minimum of 90. It gets 90, and the 26 extra come out of
    // the file name: 202 − 26 = 176.
    QTest::newRow("a minimum holds") << 620 << QVector<int>{40, 60, 40, 90, 40, 60}
                                     << QVector<int>{99, 176, 85, 90, 71, 99};
    // The minimums total 280, more than 100, so every column sits at its minimum and the table
    // overflows.
    QTest::newRow("minimums above the room scroll") << 100 << QVector<int>{40, 60, 40, 40, 40, 60}
                                                    << QVector<int>{40, 60, 40, 40, 40, 60};
}

void ColumnWidthsTest::fitsTheAvailableWidth()
{
    QFETCH(int, available);
    QFETCH(QVector<int>, minimums);
    QFETCH(QVector<int>, expected);
    const QVector<int> widths = FitColumnWidths(FirstWidths, minimums, available, FilenameColumn);
    QCOMPARE(widths, expected);
    // The sum is checked only when the minimums fit, since otherwise the widths must exceed the
    // room.
    if (Total(minimums) <= available)
        QCOMPARE(Total(widths), available);
}

QTEST_GUILESS_MAIN(ColumnWidthsTest)
#include "test_column_widths.moc"
