#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// How long a written clip is against how long its marks asked for, both
// counted from the key frame it starts at. They differ when a recording ends
// before its part of the clip does: a file cut short (a full card, a lost
// power) whose index still tells its whole length.
struct ClipLength {
    // A recording that ended early: where its pictures end, in its own
    // milliseconds.
    struct Cut {
        QString name;
        qint64 endMs = 0;
    };
    qint64 writtenMs = 0;
    qint64 askedMs = 0;
    QVector<Cut> cuts;
};

Q_DECLARE_METATYPE(ClipLength)
