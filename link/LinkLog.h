#pragma once

#include <QLoggingCategory>

// Traces of the command link. A burst can be large and is masked before it
// is shown, so its trace is built only when someone reads this category.
Q_DECLARE_LOGGING_CATEGORY(lcLink)
