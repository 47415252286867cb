/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal emitted on the event loop's thread. The
 * handler writes the signal number as one byte into a non-blocking socket pair, and a notifier on
 * the reading end runs Drain, which emits requested for each byte and remembers the first. After
 * the loop, EndAs raises the signal again with its default action. Elsewhere construction installs
 * nothing and EndAs exits with 128 plus the number.
 */
#include "EndOnSignal.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

QString EndOnSignal::Name(int signalNumber)
{
#ifdef Q_OS_UNIX
    switch (signalNumber) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: break;
    }
#endif
    return QStringLiteral("signal %1").arg(signalNumber);
}

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// [0] is read on the UI thread, [1] written by the handler. One program
// runs one event loop: the pair is the process's.
int wakeUp[2] = {-1, -1};

void OnSignal(int signalNumber)
{
    // The handler can interrupt code that is about to read errno, so whatever write sets is
    // undone.
    const int saved = errno;
    const auto c = static_cast<char>(signalNumber);
    // A full socket already holds a request: nothing is lost.
    (void)!::write(wakeUp[1], &c, 1);
    errno = saved;
}

} // namespace

EndOnSignal::EndOnSignal(QObject* parent) : QObject(parent)
{
    // An open pair, from another instance, or a failed socketpair leaves notifier_ null, so
    // neither handlers nor cleanup run.
    if (wakeUp[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp) != 0)
        return;
    notifier_ = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndOnSignal::Drain);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

EndOnSignal::~EndOnSignal()
{
    if (!notifier_)
        return;
    for (const int s : kSignals)
        ::signal(s, SIG_DFL);
    delete notifier_;
    for (int& fd : wakeUp) {
        ::close(fd);
        fd = -1;
    }
}

void EndOnSignal::Drain()
{
    char numbers[16];
    // Being non-blocking, read fails once the socket is empty, so every queued byte is taken: two
    // queued SIGINTs emit requested twice.
    for (ssize_t n; (n = ::read(wakeUp[0], numbers, sizeof numbers)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            const int number = static_cast<unsigned char>(numbers[i]);
            if (received_ == 0)
                received_ = number;
            emit requested(number);
        }
    }
}

void EndOnSignal::EndAs(int signalNumber)
{
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    // E.g. SIGTERM (15) gives status 143.
    std::_Exit(128 + signalNumber); // where the signal is blocked
}

#else

EndOnSignal::EndOnSignal(QObject* parent) : QObject(parent)
{
}

EndOnSignal::~EndOnSignal() = default;

void EndOnSignal::Drain()
{
}

void EndOnSignal::EndAs(int signalNumber)
{
    std::_Exit(128 + signalNumber);
}

#endif
