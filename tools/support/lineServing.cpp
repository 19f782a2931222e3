/*
 * Collects a client's bytes in one string across reads, so a line may arrive split over several of
 * them, and empties it after each answer.
 */
#include "tools/support/lineServing.h"

void serveLines(socketHandle client, std::size_t lineLimit, int checkMilliseconds, const std::function<bool()>& stopped,
                const std::function<bool(const std::string& line, bool overLong)>& answer)
{
    std::string line;
    bool overLong = false;
    char buffer[4096];
    while (!stopped()) {
        const int ready = waitReadable(client, checkMilliseconds);
        // Nothing arrived in time: back to the loop head, which asks stopped again.
        if (ready == 0)
            continue;
        const long n = ready < 0 ? -1 : receiveBytes(client, buffer, sizeof buffer);
        // A last line without its LF is dropped here unanswered.
        if (n <= 0)
            return;
        for (long i = 0; i < n; i++) {
            const char c = buffer[i];
            if (c != '\n') {
                if (line.size() < lineLimit)
                    line += c;
                else
                    overLong = true;
                continue;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!answer(line, overLong))
                return;
            line.clear();
            overLong = false;
        }
    }
}
