#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/messaging/group.h"

namespace ui {
class LongPressGestureRecognizer;
class ScrollView;
}  // namespace ui

// The accounts a group banned, as a grid of member tiles five to a row. A
// long press on the grid puts every tile but the user's own into editing, a
// tap on the page ends it; a tile's delete badge lifts that account's ban.
// The messaging service checks that the user owns the group: a refused
// fetch or lift shows the service's answer. Going back after a lift was
// tried posts "GroupBansChanged". Main thread only.
class KQ_GroupBansViewController : public KQ_BaseViewController {
public:
    static constexpr const char* kBansChangedNotification = "GroupBansChanged";
    static constexpr int kTilesPerRow = 5;
    static constexpr ui::Float kTileSide = 60;

    // initWithGroup:
    explicit KQ_GroupBansViewController(platform::im::Group group);
    ~KQ_GroupBansViewController() override;

    const platform::im::Group& group() const { return group_; }
    // The grid, made on first use.
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPress() const { return longPress_; }
    // A lift was tried here.
    bool isUpdate() const { return isUpdate_; }
    bool isEditing() const { return editing_; }

    // Rows of a grid of n tiles: one more than needed when n is a multiple of 5.
    static int rowsFor(int tiles);

    void fetchGroupBans();
    void refreshScrollView();
    // Lifts the ban of the account at that index of the list as shown.
    void removeBan(int index);

    void viewDidLoad() override;
    // Posts "GroupBansChanged" after a lift, then pops.
    void back() override;

private:
    void setTilesEditing(bool editing);

    platform::im::Group group_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    bool isUpdate_ = false;
    bool editing_ = false;
};
