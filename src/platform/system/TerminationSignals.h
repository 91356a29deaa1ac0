#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the event loop
// (self-pipe), so that the program ends in order instead of dying; SIGPIPE is
// ignored meanwhile.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void Requested(int signalNumber);

private:
    void Drain();
    QSocketNotifier* notifier_ = nullptr;
};
