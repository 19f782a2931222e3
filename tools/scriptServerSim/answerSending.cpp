/*
 * Builds one answer line from the simulator's options and sends it. sendAnswer first settles the
 * bytes, then waits the optional delay, then picks one way of sending: cut, byte by byte, in two
 * pieces or whole. The pauses watch stopRequested, so a stop does not have to wait for them to run
 * out.
 */
#include "tools/scriptServerSim/answerSending.h"

#include <chrono>
#include <random>
#include <thread>

#include "tools/scriptServerSim/simOptions.h"
#include "tools/scriptServerSim/stopRequest.h"

namespace {

std::mt19937& randomBytes()
{
    static std::mt19937 generator(simSeed);
    return generator;
}

}  // namespace

void pauseMilliseconds(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopRequested && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 20 ? milliseconds : 20));
}

bool sendAnswer(socketHandle client, const std::string& answer)
{
    std::string line;
    if (simGarbage > 0) {
        line.resize(static_cast<std::size_t>(simGarbage));
        for (char& c : line)
            c = static_cast<char>(randomBytes()() & 0xff);
    } else {
        line = answer;
        // Padding comes before the line end: with simLong 100, a 30-byte answer goes out as 102
        // bytes including its line end.
        if (simLong > 0 && line.size() < static_cast<std::size_t>(simLong))
            line.resize(static_cast<std::size_t>(simLong), 'x');
        if (!simNoLineEnd)
            line += "\r\n";
    }

    if (simDelay > 0)
        pauseMilliseconds(simDelay);
    if (simCut) {
        sendAll(client, line.data(), line.size() / 2);
        return false;
    }
    if (simBytewise) {
        for (char c : line) {
            if (!sendAll(client, &c, 1))
                return false;
            pauseMilliseconds(1);
        }
        return true;
    }
    if (simPieces) {
        // An odd length puts the extra byte in the second piece: 7 bytes go as 3 and 4.
        const std::size_t half = line.size() / 2;
        if (!sendAll(client, line.data(), half))
            return false;
        pauseMilliseconds(50);
        return sendAll(client, line.data() + half, line.size() - half);
    }
    return sendAll(client, line.data(), line.size());
}
