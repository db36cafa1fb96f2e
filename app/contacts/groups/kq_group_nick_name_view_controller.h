#pragma once

#include <string>

#include "app/contacts/groups/group_text_screen.h"

// My nickname in a group: an empty field; Save with an empty text goes back
// and sends nothing; otherwise "setgroupusername" of groupuser.cw, and only
// result 0 writes the nickname to the contact database and goes back. Any
// other answer, or none, leaves the screen as it is. Main thread only.
class KQ_GroupNickNameViewController : public GroupTextScreen {
public:
    KQ_GroupNickNameViewController() = default;

    const std::string& groupId() const { return groupId_; }
    void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

    void viewDidLoad() override;
    void saveSubject() override;

private:
    std::string groupId_;
};
