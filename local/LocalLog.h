#pragma once

#include <QLoggingCategory>

// Traces of Setting.txt and the Local Setup dialog.
Q_DECLARE_LOGGING_CATEGORY(lcLocal)
