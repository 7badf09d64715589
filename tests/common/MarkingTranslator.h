#pragma once

#include <QString>
#include <QTranslator>

// Marks every text of one translation context as "[text]", so a test sees
// which texts a window passes through the translator and which it does not.
class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(const char* context) : m_Context(QLatin1String(context)) {}

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QLatin1String(context) != m_Context)
            return QString();
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }

private:
    QString m_Context;
};
