// End signals handed to a watcher thread through a semaphore; SIGPIPE made harmless.
#include "host/end_signals.h"

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace {

constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

sem_t arrivals;  // posted once per end signal, and once by Stop
bool arrivalsReady = false;
std::atomic<bool> stopping{false};
// Never destroyed: the process may end through exit() while the watcher waits.
std::thread* watcher = nullptr;
void (*handOn)() = nullptr;

void OnEndSignal(int) {
    const int savedErrno = errno;
    sem_post(&arrivals);
    errno = savedErrno;
}

void OnBrokenPipe(int) {}

// SA_RESTART: a call the signal interrupts in another thread goes on as if nothing happened.
void Install(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

sigset_t EndSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : END_SIGNALS) sigaddset(&set, signal);
    return set;
}

void Watch() {
    for (;;) {
        if (sem_wait(&arrivals) != 0) continue;  // interrupted by a signal: wait again
        if (stopping) return;
        handOn();
    }
}

}  // namespace

void vx_end_signals_Hold() {
    const sigset_t set = EndSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void vx_end_signals_Start(void (*onRequest)()) {
    if (watcher) return;
    handOn = onRequest;
    stopping = false;
    if (!arrivalsReady) arrivalsReady = sem_init(&arrivals, 0, 0) == 0;
    watcher = new std::thread(Watch);
    for (int signal : END_SIGNALS) Install(signal, OnEndSignal);
    Install(SIGPIPE, OnBrokenPipe);
    const sigset_t set = EndSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void vx_end_signals_Stop() {
    if (!watcher) return;
    stopping = true;
    sem_post(&arrivals);
    watcher->join();
    delete watcher;
    watcher = nullptr;
}
