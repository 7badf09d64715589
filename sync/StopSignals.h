#pragma once

#include <QObject>

#include <memory>

// Turns SIGINT, SIGTERM and SIGHUP (Ctrl+C, Ctrl+Break and closing the
// console on Windows) into a signal of the event loop, so that a run that is asked to
// stop can end the way it ends by itself. One instance at a time; the
// default handling comes back when it goes.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void StopRequested();

private:
    struct Handlers;
    std::unique_ptr<Handlers> m_Handlers;
};
