#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/comment_model.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/photo_browser.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"

class HotModel;
namespace ui {
class Button;
class TagStripView;
}  // namespace ui

// Who gets the post back, with its current counts, when the detail closes.
class KQ_HotNewsDetailsViewControllerDelegate {
public:
    virtual ~KQ_HotNewsDetailsViewControllerDelegate() = default;
    virtual void updateHotNewsModel(const std::shared_ptr<HotModel>& /*model*/) {}
};

// "爆料正文": one reader news post (its row first) and all its comments
// below, with praise, a comment bar that follows the keyboard, the poster's
// contact card and a photo browser over the post's loaded pictures. Made
// with the plain initialiser; the opener sets the record (at least its
// pkid) and optionally itself as delegate, then pushes it. The post and the
// comments load when the view loads; every comment page is fetched before
// the table shows them. Main thread.
class KQ_HotNewsDetailsViewController : public KQ_BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::TextViewDelegate,
                                        public ui::PhotoBrowserDataSource {
public:
    static constexpr const char* kPlaceholder = "输入文字...";
    static constexpr ui::Float kBarHeight = 50;
    static constexpr double kKeyboardDuration = 0.2;
    // Tags of the post row's views.
    enum PostTag {
        kAvatarTag = 99, kNameTag = 199, kSexTag = 100, kTimeTag = 200, kTagStripTag = 101, kTextTag = 300,
        kFirstPictureTag = 801, kAddressTag = 702, kCommentIconTag = 400, kCommentCountTag = 500,
        kPraiseButtonTag = 600, kPraiseCountTag = 700, kPraiseAreaTag = 701,
    };
    // Tags of a comment row's views.
    enum CommentTag { kCommentAvatarTag = 110, kOfficialTag = 1000000, kCommentNameTag = 111,
                      kCommentTimeTag = 112, kCommentTextTag = 113 };

    KQ_HotNewsDetailsViewController();
    ~KQ_HotNewsDetailsViewController() override;

    const std::shared_ptr<HotModel>& newsModel() const { return newsModel_; }
    void setNewsModel(std::shared_ptr<HotModel> model) { newsModel_ = std::move(model); }
    std::weak_ptr<KQ_HotNewsDetailsViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<KQ_HotNewsDetailsViewControllerDelegate> d) { delegate_ = std::move(d); }

    // None until the first comment page arrived.
    const std::optional<std::vector<CommentModel>>& comList() const { return comList_; }
    int currentPage() const { return currentPage_; }
    int pageCount() const { return pageCount_; }
    bool isEdit() const { return isEdit_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::View>& commentView() const { return commentView_; }
    const std::shared_ptr<ui::TextView>& addComment() const { return addComment_; }
    const std::shared_ptr<ui::TagStripView>& tagList() const { return tagList_; }
    const std::vector<ui::ImagePtr>& browseImages() const { return browseImages_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestDesc();
    // One page; while comments are missing, the pages after it. Starting a
    // chain drops the replies of one still running.
    void requestComment(int page, int number);
    void addRowData(const std::vector<CommentModel>& comments);
    void praiseClick();
    void sendComment();
    void updateCommmentCount();
    void didTapAvatar();
    void didTapImage(ui::Button& button);
    // The back button: the delegate gets the record, then the screen goes.
    void backTapped();
    void hideKeyboard();
    void keyboardWillShow(const platform::Notification& note);
    void keyboardWillHide(const platform::Notification& note);

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Comment box ---
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ui::Range range, const std::string& text) override;

    // --- Photo browser ---
    int numberOfPhotosInPhotoBrowser(ui::PhotoBrowser& browser) override;
    ui::ImagePtr photoBrowserPhotoAtIndex(ui::PhotoBrowser& browser, int index) override;

private:
    void initView();
    void addCommentBar();
    ui::Float restingBarTop() const;
    // Animates the comment bar to `top`, the list ending where the bar begins.
    void moveCommentBar(ui::Float top);
    void fillPostCell(ui::TableViewCell& cell);
    void fillCommentCell(ui::TableViewCell& cell, const CommentModel& comment);
    ui::Float postRowHeight();
    std::shared_ptr<ui::TagStripView> tagStrip();

    std::shared_ptr<HotModel> newsModel_;
    std::weak_ptr<KQ_HotNewsDetailsViewControllerDelegate> delegate_;
    std::optional<std::vector<CommentModel>> comList_;
    int currentPage_ = 1;
    int pageCount_ = 20;
    bool isEdit_ = false;
    bool sending_ = false;                // a comment is under way
    std::uint64_t commentGeneration_ = 0; // the running comment chain
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::View> commentView_;
    std::shared_ptr<ui::TextView> addComment_;
    std::shared_ptr<ui::TagStripView> tagList_;
    std::vector<ui::ImagePtr> browseImages_;
    std::vector<platform::ObserverId> observers_;
};
