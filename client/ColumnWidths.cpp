/*
 * Shares a width among table columns: it either grows only the stretch column or scales every
 * column to the available width, then corrects the stretch column.
 */
#include "client/ColumnWidths.h"

#include <numeric>

QVector<int> FitColumnWidths(const QVector<int>& firstWidths, const QVector<int>& minimums, int available,
                             int stretchColumn)
{
    QVector<int> widths = firstWidths;
    const int firstTotal = std::accumulate(firstWidths.cbegin(), firstWidths.cend(), 0);
    // A zero or negative first total, or a stretch index out of range, returns the first widths
    // unchanged.
    if (firstTotal <= 0 || stretchColumn < 0 || stretchColumn >= widths.size())
        return widths;
    if (available >= firstTotal) {
        widths[stretchColumn] += available - firstTotal;
        return widths;
    }
    for (int column = 0; column < widths.size(); ++column) {
        // The 64-bit product avoids overflow, and a negative width counts as zero. Example: first
        // widths 100 and 300 in 200 pixels give 50 and 150.
        const int share = int(qint64(firstWidths.at(column)) * qMax(available, 0) / firstTotal);
        widths[column] = qMax(share, minimums.value(column));
    }
    // Rounding leaves a few pixels over, the minimums may take some more.
    const int left = available - std::accumulate(widths.cbegin(), widths.cend(), 0);
    // When minimums raised columns, left is negative and the stretch column shrinks, but never
    // below its own minimum.
    widths[stretchColumn] = qMax(widths.at(stretchColumn) + left, minimums.value(stretchColumn));
    return widths;
}
