#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/messaging/group.h"
#include "platform/ui/table_view_controller.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// One public group: its name, owner and description, and a join button that
// joins an open group (style 3) at once and sends an application with a
// message to a group that needs approval (style 2); the private styles do
// nothing. Joining returns to the list; an application stays. The messaging
// service decides: refusals show as hints. Main thread only.
class KQ_PublicGroupDetailViewController : public ui::TableViewController {
public:
    static constexpr ui::Float kHeaderHeight = 90;
    static constexpr ui::Float kFooterHeight = 80;
    static constexpr ui::Float kDescriptionWidth = 220;
    static constexpr ui::Color kJoinColor = ui::Color::rgba(0.341, 0.729, 0.804);

    // initWithGroupId:
    explicit KQ_PublicGroupDetailViewController(std::string groupId);
    ~KQ_PublicGroupDetailViewController() override;

    const std::string& groupId() const { return groupId_; }
    const std::optional<platform::im::Group>& group() const { return group_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Button>& footerButton() const { return footerButton_; }

    // The height of the description row for a text.
    static ui::Float descriptionRowHeight(const std::string& description);
    // Whether the user is in the group (never for none).
    static bool isJoined(const std::optional<platform::im::Group>& group);

    void fetchGroupInfo();
    void reloadSubviewsInfo();
    void joinAction();
    void joinGroup(const std::string& groupId);
    void applyJoinGroup(const std::string& groupId, const std::string& groupName, const std::string& message);

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<KQ_PublicGroupDetailViewController> me();
    bool isOnTop() const;

    std::string groupId_;
    std::optional<platform::im::Group> group_;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Button> footerButton_;
    std::shared_ptr<ui::Label> nameLabel_;
};
