#include "link/scriptLink.h"

bool linkUp = true;

void connectLink()
{
    linkUp = false;
}
void reconnectLink() {}
void closeLink() {}
void exchangeScript(std::string, std::string&) {}
