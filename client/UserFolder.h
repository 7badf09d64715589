#pragma once

#include <QString>

// The client keeps Setting.txt and, by default, its downloads in its working
// directory. Started from the desktop, that is the home folder; there it
// works in a folder of the user's own instead: $XDG_DATA_HOME/norva-dvr
// (~/.local/share/norva-dvr when the variable is not set).
QString UserFolderPath();

// Where a first start from the desktop puts the downloads: a Norva_DVR
// folder in the user's videos folder (XDG VIDEOS, ~/Videos by default),
// where the user looks for videos, not in the hidden data folder.
QString UserVideoFolderPath();

// Creates the user's folder when it is missing and makes it the working
// directory. On failure says why in error and leaves the working directory.
// The first start there (no Setting.txt yet) writes one with the defaults
// and UserVideoFolderPath(), made then, as its video folder; a videos folder
// that cannot be made leaves the user's folder as the video folder. An
// existing Setting.txt is never touched.
bool EnterUserFolder(QString& error);
