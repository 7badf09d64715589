#pragma once

#include <QChar>
#include <QString>

// The camera streams a recording for online play only when the request names
// the file followed by '_' and a code character. The camera derives that
// character from the last three digits of the file name (its sequence number,
// e.g. "..._007.mp4"): their value modulo 36, written as 0-9 then A-Z.
// Digits that are missing count as 0. The emulator serves online play with
// this same function, so the two sides cannot disagree.
inline QChar OnlinePlayCode(const QString& fileName)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int value = 0;
    int scale = 1;
    int found = 0;
    for (int i = fileName.size() - 1; i >= 0 && found < 3; --i) {
        const QChar c = fileName.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value += (c.unicode() - '0') * scale;
            scale *= 10;
            ++found;
        }
    }
    return QLatin1Char(alphabet[value % 36]);
}
