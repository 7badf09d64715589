#pragma once

#include <QVector>

// Widths for columns that share the available width. Each column gets its
// share in proportion to its first width; when there is more room than the
// first widths need, the extra goes to the stretch column. No column gets
// less than its minimum; if the minimums alone need more than there is, the
// stretch column gives back what it can and the rest scrolls.
QVector<int> FitColumnWidths(const QVector<int>& firstWidths, const QVector<int>& minimums, int available,
                             int stretchColumn);
