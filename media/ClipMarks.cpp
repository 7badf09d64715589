/*
 * Turns the in and out marks into the stretches of a clip. Ordered checks that both marks lie in
 * the drive with the out after the in. Pieces lists one ClipPiece for each recording between them,
 * and StretchOf tells what one recording holds.
 */
#include "media/ClipMarks.h"

bool ClipMarks::Ordered(const DrivePlaylist& drive) const
{
    if (!BothSet())
        return false;
    const int in = drive.IndexOf(m_In.location);
    const int out = drive.IndexOf(m_Out.location);
    // Within one recording the in must come strictly before the out; equal milliseconds are not
    // ordered.
    return in >= 0 && out >= 0 && (in < out || (in == out && m_In.ms < m_Out.ms));
}

QVector<ClipPiece> ClipMarks::Pieces(const DrivePlaylist& drive) const
{
    QVector<ClipPiece> pieces;
    if (!Ordered(drive))
        return pieces;
    const int in = drive.IndexOf(m_In.location);
    const int out = drive.IndexOf(m_Out.location);
    for (int index = in; index <= out; ++index)
        pieces.append({drive.At(index).location, index == in ? m_In.ms : 0, index == out ? m_Out.ms : -1});
    return pieces;
}

QPair<qint64, qint64> ClipMarks::StretchOf(const DrivePlaylist& drive, int index) const
{
    const int in = m_In.ms >= 0 ? drive.IndexOf(m_In.location) : -1;
    const int out = m_Out.ms >= 0 ? drive.IndexOf(m_Out.location) : -1;
    if (!Ordered(drive))
        return {in == index ? m_In.ms : -1, out == index ? m_Out.ms : -1};
    if (index < in || index > out)
        return {-1, -1};
    return {index == in ? m_In.ms : 0, index == out ? m_Out.ms : ToEnd};
}
