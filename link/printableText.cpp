/*
 * Rewrites text byte by byte into a printable form, keeping only a final CR LF out of the
 * escaping.
 */
#include "link/printableText.h"

std::string printableText(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const bool lineEnd = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    const std::size_t escaped = lineEnd ? text.size() - 2 : text.size();
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < escaped; i++) {
        // Unsigned, because where char is signed a byte such as 0xE9 would be negative and index
        // before hex.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7f)
            shown += static_cast<char>(b);
        else
            shown += {'\\', 'x', hex[b >> 4], hex[b & 15]};
    }
    if (lineEnd)
        shown += "\r\n";
    return shown;
}
