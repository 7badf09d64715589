#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Recordings that exist only by name: a card of thousands of entries, or a
// file of a gigabyte, without anything on disk. Entry i is named like the
// camera names its clips, one minute after entry i-1, with the sequence
// number i modulo 1000; its bytes repeat a fixed pseudo-random block, so any
// range of them can be produced at any time without being kept in memory.
class SyntheticVideos
{
public:
    SyntheticVideos(int count, qint64 size);

    int count() const { return m_Count; }
    qint64 size() const { return m_Size; }
    QString name(int index) const;
    // The camera's clock when entry index was recorded (local time).
    QDateTime recordedAt(int index) const;
    // The index of a synthetic name, or -1 when the name is not one of ours.
    int indexOf(const QString& name) const;
    // The bytes of every entry starting at offset: a pointer into the block
    // and how many bytes follow it there (at least one).
    const char* bytesAt(qint64 offset, qint64* available) const;

private:
    QDateTime wallClock(int index) const;

    int m_Count;
    qint64 m_Size;
    QByteArray m_Block;
};
