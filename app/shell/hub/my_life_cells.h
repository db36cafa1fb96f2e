#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

class ChildDataModel;

// The cells of the personal hub. Each lays out its views once, when it is
// made, at the screen width of that moment (W), and offers them to the page,
// which owns the data and adds the actions.

// The user card: avatar, QR-code button, name and number.
class userIntroduceCell : public ui::TableViewCell {
public:
    explicit userIntroduceCell(const std::string& reuseIdentifier = {});
    std::shared_ptr<ui::ImageView> MLHeadImageV;
    std::shared_ptr<ui::Button> MLQRCodeImageV;
    std::shared_ptr<ui::Label> MLNameLabel;
    std::shared_ptr<ui::Label> MLMercustnoLabel;
};

// The head row of a section: icon, title, tip, the fold arrow (hidden), the
// "添加" button (hidden, on the cell above the content) and the travel view
// with its car and bicycle buttons (shown).
class MyLifeHeadCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "MyLifeHeadCell";
    explicit MyLifeHeadCell(const std::string& reuseIdentifier = kIdentifier);

    void setGoHidden(bool hidden);
    // A non-empty list moves "添加" left of the arrow and shows the arrow;
    // an empty one puts "添加" at the right edge and leaves the arrow.
    void updateViewFrameWith(const std::vector<ChildDataModel>& children);

    std::shared_ptr<ui::ImageView> MLHeadImageV;
    std::shared_ptr<ui::Label> MLTitleLabel;
    std::shared_ptr<ui::Label> MLTipLabel;
    std::shared_ptr<ui::ImageView> MLARRowImage;
    std::shared_ptr<ui::Button> MLRightBtn;
    std::shared_ptr<ui::View> MLGoView;
    std::shared_ptr<ui::Button> MLCarBtn;
    std::shared_ptr<ui::Button> MLBikeBtn;
};

// Two counts side by side; the left one lets touches through to the row.
class MyLifeCountCell : public ui::TableViewCell {
public:
    MyLifeCountCell(const std::string& reuseIdentifier, const std::string& leftImage, const std::string& leftTitle,
                    const std::string& rightImage, const std::string& rightTitle);

protected:
    static void setCount(ui::Button& button, std::string_view prefix, const std::string& count);
    std::weak_ptr<ui::Button> left_;
    std::weak_ptr<ui::Button> right_;
};

class MyNotificationCountCell : public MyLifeCountCell {
public:
    static constexpr const char* kIdentifier = "notification_count_cell";
    explicit MyNotificationCountCell(const std::string& reuseIdentifier = kIdentifier);
    std::shared_ptr<ui::Button> unreadCount() const { return left_.lock(); }
    std::shared_ptr<ui::Button> replyCount() const { return right_.lock(); }
    void setUnreadNum(const std::string& count);  // "未读%@条"
    void setReplyNum(const std::string& count);   // "反馈%@条"
};

class MyHotNewsCountCell : public MyLifeCountCell {
public:
    static constexpr const char* kIdentifier = "hotnews_count_cell";
    explicit MyHotNewsCountCell(const std::string& reuseIdentifier = kIdentifier);
    std::shared_ptr<ui::Button> publishedCount() const { return left_.lock(); }
    std::shared_ptr<ui::Button> commentCount() const { return right_.lock(); }
    void setPublishedNum(const std::string& count);  // "已发布%@条"
    void setCommentNum(const std::string& count);    // "未读评论%@条"
};

// The community's latest notice.
class MyCommunityNotCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "MyCommunityNotCell";
    explicit MyCommunityNotCell(const std::string& reuseIdentifier = kIdentifier);
    std::shared_ptr<ui::Label> titleLabel;
};

// The community's three shortcuts.
class MyCommunityCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "MyCommunityCell";
    explicit MyCommunityCell(const std::string& reuseIdentifier = kIdentifier);
    std::shared_ptr<ui::Button> jfBtn;
    std::shared_ptr<ui::Button> bmzxBtn;
    std::shared_ptr<ui::Button> wdljBtn;
    std::shared_ptr<ui::View> line;
    std::shared_ptr<ui::View> line1;
};

// Balance and cards, with a transparent button over each half.
class MyWalletCell : public ui::TableViewCell {
public:
    explicit MyWalletCell(const std::string& reuseIdentifier = {});
    std::shared_ptr<ui::Label> MWAccountLabel;
    std::shared_ptr<ui::Label> MWCardLabel;
    std::shared_ptr<ui::Button> MWLeftBtn;
    std::shared_ptr<ui::Button> MWRightBtn;
};

// Appointments and reports; no row of the hub shows it.
class MyhealthCell : public ui::TableViewCell {
public:
    explicit MyhealthCell(const std::string& reuseIdentifier = {});
};

// The housing-fund and violation rows.
class MyFundSearchCell : public ui::TableViewCell {
public:
    explicit MyFundSearchCell(const std::string& reuseIdentifier = {});
    std::shared_ptr<ui::ImageView> LeftImageView;
    std::shared_ptr<ui::Label> TipLable;
    std::shared_ptr<ui::Label> FundLable;
    std::shared_ptr<ui::Button> FundCarBtn;
};

// The violation summary: times, fine, points.
class MFSearchResultCell : public ui::TableViewCell {
public:
    explicit MFSearchResultCell(const std::string& reuseIdentifier = {});
    std::shared_ptr<ui::Label> MFTimesLabel;
    std::shared_ptr<ui::Label> MFCountLabel;
    std::shared_ptr<ui::Label> MFPointLabel;
};

// One child.
class MyChildCell : public ui::TableViewCell {
public:
    explicit MyChildCell(const std::string& reuseIdentifier = {});
    std::shared_ptr<ui::ImageView> headerImage;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> schoolName;
};
