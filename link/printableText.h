// Text that came from the network, made safe to print on the user's
// terminal: a peer on the script port could otherwise send escape sequences
// that set the terminal's title, hide text or move the cursor over earlier
// lines.
#pragma once

#include <string>

// Printable ASCII (space to tilde) as it is, every other byte as \xNN (two
// upper-case hexadecimal digits); a CR LF that ends the text stays as it is.
std::string printableText(const std::string& text);
