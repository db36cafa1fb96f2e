#pragma once

#include <memory>

#include "platform/messaging/group.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

// A group's message setting, a table screen (its view is the table). The
// owner has one row, whether the group's messages alert, which applies at
// once. Anyone else has the block row and, while that switch is off, the
// alert row; Save sends only what differs from the group as the messaging
// service keeps it. Every answer shows its own hint. Main thread only.
class KQ_GroupSettingViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Float kHeaderHeight = 15;

    // initWithGroup: — the owner flag is taken now, from the messaging login.
    explicit KQ_GroupSettingViewController(platform::im::Group group);

    const platform::im::Group& group() const { return group_; }
    bool isOwner() const { return isOwner_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Switch>& pushSwitch() const { return pushSwitch_; }
    const std::shared_ptr<ui::Switch>& blockSwitch() const { return blockSwitch_; }

    void pushSwitchChanged();
    void blockSwitchChanged();
    // Save (anyone but the owner).
    void saveAction();
    // Ignore the group's push notices (true) or no longer (false).
    void isIgnoreGroup(bool ignore);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // The group as the service keeps it now (the given one when it is not
    // among the known groups).
    platform::im::Group currentGroup() const;
    // Hides the progress view and shows the answer's hint.
    void showAnswer(bool failed);

    platform::im::Group group_;
    bool isOwner_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Switch> pushSwitch_;
    std::shared_ptr<ui::Switch> blockSwitch_;
};
