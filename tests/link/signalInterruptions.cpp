/*
 * Sends SIGUSR1 to the thread that calls start, from a second thread, until the time is up or stop
 * is called.
 */
#include "tests/link/signalInterruptions.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::thread sender;
std::atomic<bool> stopping{false};
std::atomic<int> sent{0};

extern "C" void ignoreSignal(int) {}

}  // namespace

void startSignalInterruptions(int forMilliseconds)
{
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait that the signal cuts short fails with EINTR
    sigaction(SIGUSR1, &action, nullptr);
    stopping = false;
    sent = 0;
    const pthread_t target = pthread_self();
    // Even a sender whose time ran out stays joinable, and assigning over it terminates the
    // program: call stop before starting again.
    sender = std::thread([target, forMilliseconds] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(forMilliseconds);
        while (!stopping && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pthread_kill(target, SIGUSR1);
            sent++;
        }
    });
}

void stopSignalInterruptions()
{
    // Seen only after the current sleep, so one more signal may follow.
    stopping = true;
    if (sender.joinable())
        sender.join();
}

int signalInterruptionsSent()
{
    return sent;
}
