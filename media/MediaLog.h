#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)
// The players' judgement of what they play: a bad file, a lost camera.
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
