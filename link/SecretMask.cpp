#include "link/SecretMask.h"

#include "protocol/Protocol.h"

namespace {

struct SecretField
{
    const char* key;  // the secret starts right after this text
    const char* end;  // ...and runs up to this text, or to the next "CMD_"
};

// Longer keys first where one key is the start of another.
const SecretField kSecretFields[] = {
    {Protocol::AckGetAdminPassword, nullptr},
    {Protocol::AckGetMaintPassword, nullptr},
    {Protocol::AckAdminPassword, nullptr},
    {Protocol::AckMaintPassword, nullptr},
    {"WIFIPASSWORD", "MODE"},
    {Protocol::SetWifiPasswordKey, nullptr},
};

const QLatin1String kMask("***");

}  // namespace

QString MaskSecrets(const QString& text)
{
    QString masked = text;
    for (const SecretField& field : kSecretFields) {
        const QLatin1String key(field.key);
        int from = 0;
        while ((from = masked.indexOf(key, from)) >= 0) {
            const int valueStart = from + key.size();
            int valueEnd = masked.indexOf(QLatin1String(Protocol::MessagePrefix), valueStart);
            if (field.end != nullptr) {
                const int endKey = masked.indexOf(QLatin1String(field.end), valueStart);
                if (endKey >= 0 && (valueEnd < 0 || endKey < valueEnd))
                    valueEnd = endKey;
            }
            if (valueEnd < 0)
                valueEnd = masked.size();
            masked.replace(valueStart, valueEnd - valueStart, kMask);
            from = valueStart + kMask.size();
        }
    }
    return masked;
}
