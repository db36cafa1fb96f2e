/*
 * Supplies a buddy's caption from the contact database and reports the chosen buddies that are not
 * blocked.
 */
#include "app/contacts/choosers/kq_contact_selection_view_controller.h"

#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "platform/ui/navigation_controller.h"

std::string KQ_ContactSelectionViewController::tileCaption(const platform::im::Buddy& buddy) const {
    return displayName(ChatDBManager::getChatDBManager().getChatModelByUserAccount(buddy.username), buddy.username);
}

// Passes on the full buddy records in list order. The screen closes only if the delegate returns
// true; without a delegate it stays open.
void KQ_ContactSelectionViewController::doneAction() {
    auto delegate = this->delegate();
    if (!delegate) return;
    std::vector<platform::im::Buddy> chosen;
    for (const auto& buddy : selectedContacts())
        if (!isBlockUsername(buddy.username)) chosen.push_back(buddy);
    if (!delegate->viewControllerDidFinishSelectedSources(*this, chosen)) return;
    if (auto navigation = navigationController()) navigation->popViewController(false);
}
