#pragma once

#include <QObject>

class QSocketNotifier;

// A polite end on SIGTERM, SIGINT and SIGHUP (POSIX): the handler only
// writes the signal's number into a socket, whose notifier wakes the event
// loop, and `requested` is emitted there, between two events, so that a
// save under way has finished first. Where the platform has no such signals
// (Windows) nothing is installed and nothing is ever emitted.
class EndOnSignal : public QObject
{
    Q_OBJECT
public:
    explicit EndOnSignal(QObject* parent = nullptr);
    ~EndOnSignal() override;
    EndOnSignal(const EndOnSignal&) = delete;
    EndOnSignal& operator=(const EndOnSignal&) = delete;

    // The first signal that asked the program to end, or 0.
    int Received() const { return received_; }
    // Ends the process by `signalNumber` with its default action, so that
    // whoever waits for it sees which signal ended it.
    [[noreturn]] static void EndAs(int signalNumber);
    // "SIGTERM", "SIGINT", "SIGHUP"; else "signal <number>".
    static QString Name(int signalNumber);

signals:
    void requested(int signalNumber);

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};
