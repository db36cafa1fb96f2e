/*
 * Declares a tab screen that is data source and delegate of a table and also takes chat requests
 * through the contacts delegate interface. The table callbacks, the two count refreshers and the
 * badge helper belong to one object, which holds the table and both count labels itself, so the
 * labels do not depend on the life of any cell. The screen's own delegate is held weakly and has
 * to be checked at each use.
 */
#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/kq_contacts_view_controller_delegate.h"
#include "platform/ui/table_view.h"

namespace ui {
class ImageView;
class Label;
}
class KQ_FoundViewControllerDelegate;

// The discover tab: friends, new friends (with the applications still to
// handle), group chats and the operator's activities (with the number of
// current ones).
class KQ_FoundViewController : public KQ_BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public KQ_ContactsViewControllerDelegate {
public:
    static constexpr ui::Float kBadgeMaxWidth = 50;
    // Equals the lower limit of the badge width, so the narrowest badge is a 20 by 20 square.
    static constexpr ui::Float kBadgeHeight = 20;

    // Null when no delegate was set or its owner is gone, so check the result before use. The
    // returned pointer keeps the delegate alive while the caller holds it.
    std::shared_ptr<KQ_FoundViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_FoundViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::Label>& unapplyCountLabel() const { return unapplyCountLabel_; }
    const std::shared_ptr<ui::Label>& activityLabel() const { return activityLabel_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadApplyView();
    void loadActivityCount();
    // Shows the count on the badge, as wide as its text (20 to 50 points).
    static void showBadge(ui::Label& badge, const std::string& text);

    // Forwards with isGroup false, so both forms end in the one override below; a group has to be
    // opened through the two-argument form.
    void pushChat(const std::string& chatter) { pushChat(chatter, false); }
    void pushChat(const std::string& chatter, bool isGroup) override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void push(const std::shared_ptr<ui::ViewController>& screen);

    std::weak_ptr<KQ_FoundViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableview_;
    // Held by its base type, so this header needs no include of the concrete screen.
    std::shared_ptr<ui::ViewController> contactsVC_;
    std::shared_ptr<ui::Label> unapplyCountLabel_;
    std::shared_ptr<ui::Label> activityLabel_;
    std::shared_ptr<ui::ImageView> activityImageV_;
};
