#pragma once

#include <QChar>
#include <QString>

// The camera streams a recording for online play only when the request names
// the file followed by '_' and a code character. The camera derives that
// character from the file's sequence number, the digits that end its name
// before the extension (e.g. "..._0012.mp4"): the value of their last three
// digits modulo 36, written as 0-9 then A-Z. Digits that are missing count
// as 0, so a name without a sequence number has the code '0'. The emulator
// serves online play with this same function, so a test of the rule needs
// names with known codes, not a round trip.
inline QChar OnlinePlayCode(const QString& fileName)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const int stemEnd = dot < 0 ? fileName.size() : dot;
    int value = 0;
    int scale = 1;
    for (int i = stemEnd - 1; i >= 0 && scale <= 100; --i) {
        const QChar c = fileName.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value += (c.unicode() - '0') * scale;
        scale *= 10;
    }
    return QLatin1Char(alphabet[value % 36]);
}
