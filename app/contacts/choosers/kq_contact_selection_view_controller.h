#pragma once

#include <string>
#include <vector>

#include "app/contacts/choosers/buddy_ticking_chooser.h"

// Ticks buddies for a new group or as new members of a group and reports
// them to the opener in ticking order; blocked accounts (present members)
// show chosen and counted but are never reported. Keeps the base's right
// button: its second tap finishes, as the footer's done button does.
// Main thread.
class KQ_ContactSelectionViewController : public BuddyTickingChooser {
public:
    KQ_ContactSelectionViewController() = default;
    // initWithBlockSelectedUsernames:
    explicit KQ_ContactSelectionViewController(std::vector<std::string> blockSelectedUsernames)
        : BuddyTickingChooser(std::move(blockSelectedUsernames)) {}

    void doneAction() override;

protected:
    bool keepsRightButton() const override { return true; }
    std::string tileCaption(const platform::im::Buddy& buddy) const override;
    bool tileShowsAvatar() const override { return true; }
};
