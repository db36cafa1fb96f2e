#pragma once

#include "app/contacts/groups/group_text_screen.h"
#include "platform/messaging/group.h"

// The group's name. Its owner edits the name and saves it: the rename goes
// to the messaging service and every conversation of the group caches the
// new name and the public flag ("groupSubject", "isPublic") at once, as the
// lists show them, then the screen goes back. A refused rename puts the
// cached name back (unless a later one replaced it) and says so. Anyone
// else sees the name in a disabled field and no Save. Main thread only.
class KQ_GroupSubjectChangingViewController : public GroupTextScreen {
public:
    // initWithGroup: — the owner flag is taken now, from the messaging login.
    explicit KQ_GroupSubjectChangingViewController(platform::im::Group group);

    const platform::im::Group& group() const { return group_; }
    bool isOwner() const { return isOwner_; }

    void viewDidLoad() override;
    void saveSubject() override;

private:
    platform::im::Group group_;
    bool isOwner_ = false;
};
