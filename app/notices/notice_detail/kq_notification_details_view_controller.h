/*
 * Holds the state of one notice screen and takes the table, scrolling and text callbacks itself,
 * so no separate data source stands between the views and the data. A caller sets the model first
 * and then shows the screen; loading the view starts the requests, and their answers fill the
 * private fields that the accessors expose read-only. The request and button methods are public,
 * and so can be called without going through the views.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/news/comment_model.h"
#include "app/notices/notifications/notification_model.h"
#include "platform/net/http_client.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"

namespace ui {
class Button;
class ImageView;
class WaveformPlayerView;
}

// "详情": one notice with its text, last picture (a tap fills the screen)
// and last voice clip (downloaded once into the Library folder, converted
// and played on a waveform), its creator and time, the row that opens its
// receivers, and its replies page by page with a reply bar over the
// keyboard. Replies, detail and download hold the screen weakly; leaving
// stops the audio and cancels the download. Main thread only.
class KQ_NotificationDetailsViewController : public KQ_BaseViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate,
                                             public ui::TextViewDelegate {
public:
    // Serves as the text shown in an empty box and as the mark by which the start of an edit
    // recognises it, so both uses have to share this constant.
    static constexpr const char* kPlaceholder = "输入文字...";
    static constexpr ui::Float kBarHeight = 50;
    static constexpr double kKeyboardDuration = 0.2;
    static constexpr const char* kDeliveryIdentifier = "Cell1";
    static constexpr ui::Color kWaveColour = ui::Color::lightGray();
    static constexpr ui::Color kProgressColour = ui::Color::rgba(0.5, 0.7, 0.2);

    KQ_NotificationDetailsViewController();
    ~KQ_NotificationDetailsViewController() override;

    const NotificationModel& model() const { return model_; }
    // Call this before the view loads: viewDidLoad already sends requests with the model's pkId,
    // and setting another one later starts no new load.
    void setModel(NotificationModel model) { model_ = std::move(model); }

    const std::optional<NotificationModel>& notificationInfo() const { return notificationInfo_; }
    const std::vector<CommentModel>& comArray() const { return comArray_; }
    const std::shared_ptr<ui::WaveformPlayerView>& playerView() const { return playerView_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::View>& commentView() const { return commentView_; }
    const std::shared_ptr<ui::TextView>& addComment() const { return addComment_; }
    const std::shared_ptr<ui::Button>& sendBtn() const { return sendBtn_; }
    bool isEdit() const { return isEdit_; }
    const std::shared_ptr<ui::View>& showBiggerImageView() const { return showBiggerImageView_; }
    const std::shared_ptr<ui::ImageView>& biggerImage() const { return biggerImage_; }
    // A voice download under way.
    bool isDownloading() const { return download_.isActive(); }
    // The tables' reloads so far (tests count them).
    int reloadCount() const { return reloads_; }

    void viewDidLoad() override;
    void back() override;

    void getDetails();
    // Page 1 starts a new load and makes the answers of the former one void; another page number
    // joins the present load. Does nothing while the pkId is empty.
    void requestToDo(int pageNo, int pageSize);
    void sendBtnClick();
    void singleTapImage();
    void didTapBiggerImage();
    void keyboardWillShow(const platform::Notification& note);
    void keyboardWillHide(const platform::Notification& note);

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ui::Range range, const std::string& text) override;

private:
    void initView();
    void addCommentBar();
    void isDownLoad();
    void downloadFinished(int status);
    void addRowData(const std::vector<CommentModel>& rows);
    void reloadTable();
    void moveCommentBar(ui::Float top);
    ui::Float restingBarTop() const;
    // Carries on a load that requestToDo began. The generation is the one that load was started
    // with, not a new one.
    void requestPage(int pageNo, int pageSize, std::uint64_t generation);

    // The notice as the caller handed it over. It supplies the id for the requests and the cache,
    // and the reply count in the footer.
    NotificationModel model_;
    // The notice as the detail request returned it, empty until then. The first row's text,
    // picture and clip come from here, not from model_.
    std::optional<NotificationModel> notificationInfo_;
    std::vector<CommentModel> comArray_;
    // The clip's bytes while they arrive; emptied when a download starts, ends or fails, and on
    // leaving.
    std::string connectionData_;
    int downloadStatus_ = 0;
    platform::HttpTask download_;
    // Null until the first row is drawn with a clip, and null again once a download has been
    // stored, which makes the next drawing build a new one.
    std::shared_ptr<ui::WaveformPlayerView> playerView_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::View> commentView_;
    std::shared_ptr<ui::TextView> addComment_;
    std::shared_ptr<ui::Button> sendBtn_;
    // True after an edit that left text in the box, false after one that left it empty. It changes
    // when an edit ends, not with each key.
    bool isEdit_ = false;
    // Null until the first tap on the picture. It and biggerImage_ are made together, so one being
    // set means the other is too.
    std::shared_ptr<ui::View> showBiggerImageView_;
    std::shared_ptr<ui::ImageView> biggerImage_;
    // The number of the current reply load. An answer that carries a different number is ignored.
    std::uint64_t replyGeneration_ = 0;
    int reloads_ = 0;
    // The keyboard observers' ids, filled in initView and needed by the destructor to remove them.
    std::vector<platform::ObserverId> observers_;
};
