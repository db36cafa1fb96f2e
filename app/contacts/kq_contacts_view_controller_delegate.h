#pragma once

#include <string>

// What the friends list (KQ_ContactsViewController) asks of the screen that
// opened it: open a chat with an account (the list passes NO for isGroup).
class KQ_ContactsViewControllerDelegate {
public:
    virtual ~KQ_ContactsViewControllerDelegate() = default;
    virtual void pushChat(const std::string& chatter, bool isGroup) = 0;
};
