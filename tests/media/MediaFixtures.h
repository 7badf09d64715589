#pragma once

#include <QString>

// Made by the build (tests/media/CMakeLists.txt): clip.mp4 is 2 s of a
// 320 x 240 test pattern at 25 frames a second with a tone, long_clip.mp4
// 8 s of a noisy 640 x 480 pattern (6 MB, no sound), audio_only.mp4 a second
// of tone, too_wide.mp4 a few frames of 8200 x 16 (wider than the player
// takes), not_video.mp4 a line of text; drive/ three recordings of a drive
// and sound_drive/ its first two with sound. The pictures carry their
// numbers (tests/common/FrameCounter).
inline QString MediaFixture(const char* name)
{
    return QStringLiteral(MEDIA_FIXTURES "/") + QLatin1String(name);
}

constexpr qint64 ClipMs = 2000;
