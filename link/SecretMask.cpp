#include "link/SecretMask.h"

#include "link/WifiInfoLayout.h"
#include "protocol/Protocol.h"

#include <QtAlgorithms>

#include <cstring>
#include <iterator>

namespace {

struct SecretField
{
    const char* key;  // the secret starts right after this text
    // ...and runs to the next "CMD_", or for the Wi-Fi report's password
    // to the fixed fields that follow it, when they are there.
    bool wifiReport;
};

// Longer keys first where one key is the start of another.
const SecretField kSecretFields[] = {
    {Protocol::AckGetAdminPassword, false},
    {Protocol::AckGetMaintPassword, false},
    {Protocol::AckAdminPassword, false},
    {Protocol::AckMaintPassword, false},
    {"WIFIPASSWORD", true},
    {Protocol::SetWifiPasswordKey, false},
};
constexpr int kFieldCount = int(std::size(kSecretFields));

// Every key holds a 'P' ("Password", "PASSWORD", "PASSWD"), and in most
// texts a 'P' is rare: the scan jumps from one 'P' to the next and looks for
// keys only around it.
constexpr ushort kAnchor = 'P';
// Up to this far the next 'P' is looked for by hand; beyond, the library's
// vectorised search pays for its call.
constexpr int kNearScan = 64;

// A value ends at the next "CMD_": four UTF-16 characters compare as one
// 64-bit number.
constexpr int kWordSize = 4;
static_assert(sizeof(Protocol::MessagePrefix) - 1 == kWordSize, "a message prefix of four characters");

quint64 WordAt(const ushort* at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

quint64 WordOf(const char* latin1)
{
    ushort characters[kWordSize];
    for (int i = 0; i < kWordSize; ++i)
        characters[i] = uchar(latin1[i]);
    return WordAt(characters);
}

// Keys are a few dozen characters long, too short to be worth a library
// call each: four characters at a time.
bool SameCharacters(const ushort* a, const ushort* b, int count)
{
    int i = 0;
    for (; i + kWordSize <= count; i += kWordSize) {
        if (WordAt(a + i) != WordAt(b + i))
            return false;
    }
    for (; i < count; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

struct Key
{
    QString text;  // UTF-16, to compare with a text directly
    const ushort* characters;
    int size;
    int anchorOffset;  // where its 'P' is
    bool wifiReport;
};

struct KeyTable
{
    Key keys[kFieldCount];
    quint64 prefix;
    // For each character that can follow a 'P', the keys whose 'P' it follows.
    unsigned candidates[128] = {};

    KeyTable()
    {
        for (int i = 0; i < kFieldCount; ++i) {
            Key& key = keys[i];
            key.text = QLatin1String(kSecretFields[i].key);
            key.characters = key.text.utf16();
            key.size = key.text.size();
            key.anchorOffset = key.text.indexOf(QChar(kAnchor));
            Q_ASSERT(key.anchorOffset >= 0 && key.anchorOffset + 1 < key.size);
            candidates[key.characters[key.anchorOffset + 1] & 127] |= 1u << i;
            key.wifiReport = kSecretFields[i].wifiReport;
        }
        prefix = WordOf(Protocol::MessagePrefix);
    }
};

// The masked copy, written through a pointer. A mask can be longer than the
// secret it hides, by three characters per key; every key with what ends its
// value takes eleven characters or more, so when the copy outgrows the text,
// a third more room for the rest is enough and it moves at most once.
class MaskedText
{
public:
    explicit MaskedText(int textSize) : m_TextSize(textSize)
    {
        m_Text.resize(textSize);
        m_Write = Begin();
    }

    // `readSoFar` characters of the text have been dealt with once this is written.
    void append(const ushort* from, int count, int readSoFar)
    {
        Reserve(count + 3, readSoFar);
        std::memcpy(m_Write, from, size_t(count) * sizeof(ushort));
        m_Write += count;
    }

    void appendMask()
    {
        m_Write[0] = m_Write[1] = m_Write[2] = '*';
        m_Write += 3;
    }

    QString take()
    {
        m_Text.resize(Used());
        return std::move(m_Text);
    }

private:
    ushort* Begin() { return reinterpret_cast<ushort*>(m_Text.data()); }
    int Used() { return int(m_Write - Begin()); }

    void Reserve(int count, int readSoFar)
    {
        const int used = Used();
        if (m_Text.size() - used >= count)
            return;
        const int rest = m_TextSize - readSoFar;
        m_Text.resize(used + count + rest + rest / 3 + 8);
        m_Write = Begin() + used;
    }

    QString m_Text;
    ushort* m_Write = nullptr;
    const int m_TextSize;
};

class Masker
{
public:
    Masker(const KeyTable& table, const QString& text)
        : m_Table(table), m_Text(text), m_Begin(text.utf16()), m_End(m_Begin + text.size())
    {
    }

    QString run()
    {
        MaskedText masked(m_Text.size());
        const ushort* copiedUpTo = m_Begin;
        for (const ushort* anchor = NextAnchor(copiedUpTo); anchor < m_End;) {
            const ushort* keyStart = nullptr;
            const int field = KeyAround(anchor, copiedUpTo, &keyStart);
            if (field < 0) {
                anchor = NextAnchor(anchor + 1);
                continue;
            }
            const Key& key = m_Table.keys[field];
            const ushort* valueStart = keyStart + key.size;
            const ushort* valueEnd = ValueEnd(valueStart, key.wifiReport);
            masked.append(copiedUpTo, int(valueStart - copiedUpTo), int(valueEnd - m_Begin));
            masked.appendMask();
            copiedUpTo = valueEnd;
            anchor = NextAnchor(valueEnd);
        }
        masked.append(copiedUpTo, int(m_End - copiedUpTo), m_Text.size());
        return masked.take();
    }

private:
    const ushort* NextAnchor(const ushort* from) const
    {
        const ushort* nearEnd = m_End - from > kNearScan ? from + kNearScan : m_End;
        for (const ushort* at = from; at < nearEnd; ++at) {
            if (*at == kAnchor)
                return at;
        }
        if (nearEnd == m_End)
            return m_End;
        const int found = m_Text.indexOf(QChar(kAnchor), int(nearEnd - m_Begin));
        return found < 0 ? m_End : m_Begin + found;
    }

    // The key around the 'P' at `anchor` that starts earliest, not before
    // `from`; on a tie the table's order. -1 when there is none.
    int KeyAround(const ushort* anchor, const ushort* from, const ushort** keyStart) const
    {
        if (m_End - anchor < 2 || anchor[1] >= 128)
            return -1;
        int field = -1;
        for (unsigned candidates = m_Table.candidates[anchor[1]]; candidates != 0; candidates &= candidates - 1) {
            const int i = int(qCountTrailingZeroBits(candidates));
            const Key& key = m_Table.keys[i];
            const ushort* start = anchor - key.anchorOffset;
            if (start < from || (field >= 0 && start >= *keyStart) || m_End - start < key.size
                || !SameCharacters(start, key.characters, key.size))
                continue;
            field = i;
            *keyStart = start;
        }
        return field;
    }

    // Where the value that starts at `from` ends: at the next "CMD_", else
    // at the end of the text; the Wi-Fi report's password may end sooner,
    // where the report's fixed fields begin. Never further than the message:
    // the masked text after it is not walked again.
    const ushort* ValueEnd(const ushort* from, bool wifiReport) const
    {
        const ushort* end = m_End;
        for (const ushort* at = from; m_End - at >= kWordSize; ++at) {
            if (WordAt(at) == m_Table.prefix) {
                end = at;
                break;
            }
        }
        return wifiReport ? WifiInfoLayout::PasswordEnd(from, end) : end;
    }

    const KeyTable& m_Table;
    const QString& m_Text;
    const ushort* const m_Begin;
    const ushort* const m_End;
};

}  // namespace

QString MaskSecrets(const QString& text)
{
    static const KeyTable table;
    return Masker(table, text).run();
}

QString BurstTraceText(const QByteArray& burst)
{
    if (burst.size() <= BurstTraceBytes)
        return MaskSecrets(QString::fromUtf8(burst));
    // A character cut at the limit decodes as a replacement character; a key
    // cut there shows no value, so nothing secret slips through the cut.
    return MaskSecrets(QString::fromUtf8(burst.constData(), BurstTraceBytes))
        + QStringLiteral("... (%1 more bytes)").arg(burst.size() - BurstTraceBytes);
}
