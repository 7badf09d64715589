#pragma once

#include <QLoggingCategory>

// Traces of the settings dialog and the maintenance operations.
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
