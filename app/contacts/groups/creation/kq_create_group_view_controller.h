#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/choosers/kq_choose_view_controller.h"
#include "platform/messaging/group.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace ui {
class Button;
class Label;
class PlaceholderTextView;
class Switch;
}  // namespace ui

// "新建群组": a name, a description and whether members may invite, then
// the first members from the contact selection. The group is made on the
// messaging service, registered on the city server ("creategroup", member
// limit 200) and its members written to the contact store. A group that was
// made but not registered stays with the screen: the right button then
// registers that group again (with the name and description shown then)
// instead of making another one. Main thread only.
class KQ_CreateGroupViewController : public KQ_BaseViewController,
                                     public ui::TextFieldDelegate,
                                     public ui::TextViewDelegate,
                                     public KQ_ChooseViewDelegate {
public:
    KQ_CreateGroupViewController();
    ~KQ_CreateGroupViewController() override;

    // The messaging style of the switch's position: public 3 or 2, private 1
    // or 0 (members may invite when on).
    static platform::im::GroupStyle styleFor(bool isPublic, bool isMemberOn);

    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::PlaceholderTextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::Switch>& groupMemberSwitch() const { return groupMemberSwitch_; }
    const std::shared_ptr<ui::Label>& groupMemberTitleLabel() const { return groupMemberTitleLabel_; }
    const std::shared_ptr<ui::Label>& groupMemberLabel() const { return groupMemberLabel_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    bool isPublic() const { return isPublic_; }
    bool isMemberOn() const { return isMemberOn_; }
    // The made group that still waits for its registration.
    const std::optional<std::string>& unregisteredGroupId() const { return unregisteredGroupId_; }

    // The right button: checks the name, then registers a waiting group or
    // opens the chooser.
    void addContacts();
    void groupMemberChange();
    // No control sends it.
    void groupTypeChange(bool isPublic);
    // Makes the group for the chosen accounts.
    void createGroup(const std::vector<std::string>& invitees);
    // "creategroup" for a made group, and the member rows on success.
    void registerGroup(const std::string& groupId, const std::vector<std::string>& invitees);

    void viewDidLoad() override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ui::Range range, const std::string& text) override;
    bool viewControllerDidFinishSelectedSources(
        KQ_ChooseViewController& chooser, const std::optional<std::vector<platform::im::Buddy>>& sources) override;

private:
    std::shared_ptr<KQ_CreateGroupViewController> me();
    bool isOnTop() const;

    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::PlaceholderTextView> textView_;
    std::shared_ptr<ui::View> switchView_;
    std::shared_ptr<ui::Label> groupMemberTitleLabel_;
    std::shared_ptr<ui::Switch> groupMemberSwitch_;
    std::shared_ptr<ui::Label> groupMemberLabel_;
    std::shared_ptr<ui::Label> groupTypeLabel_;
    std::shared_ptr<ui::Button> rightButton_;
    bool isPublic_ = false;
    bool isMemberOn_ = false;
    std::optional<std::string> unregisteredGroupId_;
    std::vector<std::string> unregisteredInvitees_;
};
