#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// How the emulated camera is started. Defaults are those of a real camera,
// except that it listens on 127.0.0.1 only.
struct CamsimOptions {
    quint16 commandPort = 8888;
    quint16 uploadPort = 18890;
    quint16 httpPort = 80;
    quint16 rtspPort = 554;
    QSize streamSize{640, 360};
    int streamDelayMs = 0;
    QString sdRoot;
    int syntheticVideos = 0;
    qint64 syntheticSize = 1 << 20;
    QString productId = QStringLiteral("NV1234");
    QString adminPassword = QStringLiteral("admin");
    QString maintPassword = QStringLiteral("maint2024");
    bool rcSync = true;
    bool passwordsFirst = true;
    bool glue = false;
    QStringList faults;
};

enum class OptionsResult { Run, ShowHelp, ShowVersion, Invalid };

// Reads the command line. On Invalid, error says why; usage is always filled.
OptionsResult parseOptions(const QStringList& arguments, CamsimOptions* options, QString* error, QString* usage);
