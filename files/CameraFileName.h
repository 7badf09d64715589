#pragma once

#include <QString>

// What kind of file the camera serves under a name: the camera keeps videos
// under /VIDEO/ and pictures under /PHOTO/, told apart only by the name.
enum class CameraFileKind { Video, Picture, Unknown };

// ".mp4" anywhere in the name makes a video, else ".jpg" a picture; both
// tests are case-sensitive, as the camera's own.
CameraFileKind CameraFileKindOf(const QString& name);

// Names come from the camera and end up in local paths and in commands.
// A name is safe only when it is a plain file name: not empty, not "." or
// "..", no path separator, no "..", no drive letter, no control character
// and no mark that overrides or isolates the direction of the text.
bool IsSafeCameraFileName(const QString& name);

// A name that can be fetched, played or deleted: safe, at most 255
// characters, and every character one the camera's Latin-1 commands carry
// (any other would turn into '?' and name some other file).
bool CanNameInCommands(const QString& name);
