#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/notices/notifications/notification_lists.h"
#include "app/notices/notifications/sun_slide_switch_view.h"

// "我的通知": the received and sent notice lists as the two tabs of a
// sliding tab switcher, and the deleted list, which no tab shows. Every
// appearance reloads page 1 of the three lists, every tab choice that of
// the chosen one; "新建" opens the composer; leaving posts
// "refreshUnreadMessageCount" so the home page refreshes its counts. Set
// showSecond before the view loads to open on the sent tab. Main thread.
class KQ_NotificationMainListViewController : public KQ_BaseViewController,
                                              public SUNSlideSwitchViewDelegate,
                                              public KQ_NotificationMainListViewControllerDelegate {
public:
    static constexpr const char* kSliderImage = "red_line_and_shadow.png";
    static constexpr ui::Color kTabNormalColour = ui::Color::rgb(134, 134, 134);
    static constexpr ui::Color kTabSelectedColour = ui::Color::rgb(71, 202, 187);

    KQ_NotificationMainListViewController();
    ~KQ_NotificationMainListViewController() override;

    bool showSecond() const { return showSecond_; }
    void setShowSecond(bool second) { showSecond_ = second; }
    bool isCreate() const { return isCreate_; }
    const std::shared_ptr<SUNSlideSwitchView>& slideSwitchView() const { return slideSwitchView_; }
    const std::shared_ptr<KQ_NotificationReceiveViewController>& list1() const { return list1_; }
    const std::shared_ptr<KQ_NotificationSendListViewController>& list2() const { return list2_; }
    const std::shared_ptr<KQ_NotificationDeletedListViewController>& list3() const { return list3_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The back button: the unread counts are refreshed, then the home pops.
    void backAction();
    // "新建".
    void createAction();

    int numberOfTab(SUNSlideSwitchView& view) override;
    std::shared_ptr<ui::ViewController> slideSwitchViewOfTab(SUNSlideSwitchView& view, int number) override;
    void slideSwitchViewDidselectTab(SUNSlideSwitchView& view, int number) override;
    void push(const std::shared_ptr<ui::ViewController>& screen) override;

private:
    static void reload(NotificationListViewController& list);

    bool showSecond_ = false;
    bool isCreate_ = false;
    std::shared_ptr<SUNSlideSwitchView> slideSwitchView_;
    std::shared_ptr<KQ_NotificationReceiveViewController> list1_;
    std::shared_ptr<KQ_NotificationSendListViewController> list2_;
    std::shared_ptr<KQ_NotificationDeletedListViewController> list3_;
};
