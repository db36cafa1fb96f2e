#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/notices/notice_detail/notification_user.h"

namespace ui {
class ScrollView;
class View;
}

// "消息已读详情": who of a notice's receivers has not read it yet and who
// has, as two grids of avatars with names (a local remark over the
// server's name), loaded once. A tap on an avatar opens that person's
// card, except on the user's own. Main thread only.
class KQ_ReadInfoViewController : public KQ_BaseViewController, public KQ_ChatInfoViewControllerDelegate {
public:
    static constexpr int kColumns = 4;
    static constexpr ui::Float kCell = 50;

    KQ_ReadInfoViewController();

    const std::string& pkId() const { return pkId_; }
    void setPkId(std::string pkId) { pkId_ = std::move(pkId); }

    const std::vector<NotificationUser>& noreadArray() const { return noreadArray_; }
    const std::vector<NotificationUser>& readArray() const { return readArray_; }
    // The page's scroll view (none before the reply came) and its two blocks.
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& noReadBlock() const { return noReadBlock_; }
    const std::shared_ptr<ui::View>& readBlock() const { return readBlock_; }

    void viewDidLoad() override;

    void requestRead();
    void initScorllLayout();
    void clickNoRead(int index);
    void clickRead(int index);
    void showChatInfo(const NotificationUser& user);

    // The card's chat request: back to the conversation list and its chat.
    void pushChat(const std::string& account) override;

private:
    std::shared_ptr<ui::View> block(const std::string& header, const std::vector<NotificationUser>& users, bool read);

    std::string pkId_;
    std::vector<NotificationUser> noreadArray_;
    std::vector<NotificationUser> readArray_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> noReadBlock_;
    std::shared_ptr<ui::View> readBlock_;
};
