/*
 * Writes the link field, camera field and own text into one status message, translating the stored
 * field sources on every call.
 */
#include "app/CameraStatusLine.h"

#include <QStatusBar>

void CameraStatusLine::Show(const QString& text)
{
    m_Text = text;
    const QString separator = QStringLiteral("  |  ");
    m_Bar->showMessage(tr("WLAN :") + QLatin1Char(' ') + tr(m_Link) + separator + tr("Camera :") + QLatin1Char(' ') +
                       tr(m_Camera) + separator + text);
}
