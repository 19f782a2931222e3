#include "link/lineFraming.h"

#include <cstring>

long owedAnswers = 0;

namespace {

char answerBytes[answerLimit];
std::size_t answerLength = 0;  // bytes kept, at most answerLimit
bool crHeld = false;           // the last byte seen was a CR: a LF next ends the line
bool ended = false;

// Skips bytes of owed answers: counts their line ends off. Returns the bytes used.
std::size_t skipOwed(const char* bytes, std::size_t count)
{
    std::size_t i = 0;
    while (i < count && owedAnswers > 0) {
        const char c = bytes[i++];
        if (crHeld && c == '\n')
            owedAnswers--;
        crHeld = c == '\r';
    }
    return i;
}

void keep(char c)
{
    if (answerLength < answerLimit)
        answerBytes[answerLength++] = c;
}

}  // namespace

void resetLineFraming()
{
    owedAnswers = 0;
    answerLength = 0;
    crHeld = false;
    ended = false;
}

void dropStaleBytes(const char* bytes, std::size_t count)
{
    skipOwed(bytes, count);
}

void beginAnswer()
{
    // Nothing owed: whatever stray bytes were dropped, the answer starts afresh.
    if (owedAnswers == 0)
        crHeld = false;
    answerLength = 0;
    ended = false;
}

std::size_t takeAnswerBytes(const char* bytes, std::size_t count)
{
    if (ended)
        return 0;
    std::size_t i = skipOwed(bytes, count);
    if (owedAnswers > 0)
        return i;
    while (i < count) {
        const char c = bytes[i++];
        if (crHeld) {
            crHeld = false;
            if (c == '\n') {
                ended = true;
                return i;
            }
            keep('\r');
        }
        if (c == '\r')
            crHeld = true;
        else
            keep(c);
    }
    return i;
}

bool answerEnded()
{
    return ended;
}

void abandonAnswer()
{
    // What came of the answer is dropped; the rest of it, up to its line end,
    // is skipped when it turns up.
    owedAnswers++;
    answerLength = 0;
    ended = false;
}

bool replyFromAnswer(std::string& reply)
{
    if (!ended || answerLength == 0)
        return false;
    const void* nul = std::memchr(answerBytes, '\0', answerLength);
    if (nul == nullptr) {
        reply.assign(answerBytes, answerLength);
        return true;
    }
    const auto before = static_cast<std::size_t>(static_cast<const char*>(nul) - answerBytes);
    reply.assign(answerBytes, before);
    reply.append("\r\n", answerLength - before < 2 ? answerLength - before : 2);
    return true;
}
