/*
 * Runs the notice screen: viewDidLoad builds the table and the reply bar, then starts two
 * independent requests, one for the notice and one for its replies. The notice leads on to the
 * voice clip, whose bytes gather in connectionData_ until downloadFinished stores them; reply
 * pages gather in comArray_, each page asking for the next. Both paths end in reloadTable, and the
 * table methods draw from whatever has arrived by then. The text view callbacks keep isEdit_,
 * which sendBtnClick consults before it posts a reply.
 */
#include "app/notices/notice_detail/kq_notification_details_view_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/common/navigation_item_ex.h"
#include "app/news/comment_bar.h"
#include "app/notices/notice_detail/kq_read_info_view_controller.h"
#include "app/notices/notice_detail/notice_detail_requests.h"
#include "app/notices/notice_detail/notice_detail_rows.h"
#include "app/notices/notice_detail/notice_voice_cache.h"
#include "platform/log/log.h"
#include "platform/text/text_utils.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/waveform_player_view.h"

namespace {

constexpr ui::Color kTeal = ui::Color::rgb(71, 202, 187);
constexpr ui::Color kFooterGrey = ui::Color::rgb(243, 243, 243);

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }
ui::Float screenHeight() { return ui::Screen::main().bounds().height(); }

}  // namespace

KQ_NotificationDetailsViewController::KQ_NotificationDetailsViewController() = default;

// The screen can go without back() having run, so the download is cancelled here as well. The
// observers were added under this object's address and must not outlast it.
KQ_NotificationDetailsViewController::~KQ_NotificationDetailsViewController() {
    download_.cancel();
    auto& center = platform::NotificationCenter::defaultCenter();
    for (auto id : observers_) center.removeObserver(id);
}

void KQ_NotificationDetailsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("详情");
    std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    // The order counts: the bar is added after the table and so lies above it, and the answers to
    // both requests use tableview_ without a null check, so it has to exist before they are sent.
    initView();
    addCommentBar();
    getDetails();
    requestToDo(1, NoticeDetailRequests::kReplyPageSize);
}

// The bar's top while no keyboard shows, and also the table's height, so the two meet without
// overlap. A 667 high screen gives 667 - 64 - 50 = 553.
ui::Float KQ_NotificationDetailsViewController::restingBarTop() const { return screenHeight() - 64 - kBarHeight; }

void KQ_NotificationDetailsViewController::initView() {
    auto self = sharedAs<KQ_NotificationDetailsViewController>();
    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screenWidth(), restingBarTop()), ui::TableViewStyle::Plain);
    tableview_->setBackgroundColor(ui::Color::white());
    tableview_->setShowsVerticalScrollIndicator(false);
    tableview_->setShowsHorizontalScrollIndicator(false);
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);

    std::weak_ptr<KQ_NotificationDetailsViewController> weak = self;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Each id goes into observers_, the list from which the destructor removes them.
    observers_.push_back(center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(n);
    }));
    observers_.push_back(center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillHide(n);
    }));
}

void KQ_NotificationDetailsViewController::addCommentBar() {
    const ui::Float W = screenWidth();
    commentView_ = std::make_shared<ui::View>(ui::Rect(0, restingBarTop(), W, kBarHeight));
    commentView_->setBackgroundColor(ui::Color::rgb(239, 239, 244));
    addComment_ = std::make_shared<ui::TextView>();
    addComment_->setFrame(ui::Rect(14, 10, W - 80, 30));
    addComment_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    addComment_->setReturnKeyType(ui::ReturnKeyType::Done);
    addComment_->setText(kPlaceholder);
    addComment_->setTextColor(ui::Color::withWhite(0.8));
    addComment_->setDelegate(sharedAs<KQ_NotificationDetailsViewController>());
    addComment_->setAccessibilityLabel(std::string("回复内容"));
    commentView_->addSubview(addComment_);
    // At a width of 375 the text box spans 14 to 309 and the button 314 to 366, which leaves 9 at
    // the right edge.
    sendBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(addComment_->frame().maxX() + 5, 10, 52, 30));
    sendBtn_->setTitle(std::string("回复"), ui::ControlState::Normal);
    sendBtn_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    sendBtn_->setBackgroundColor(kTeal);
    std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
    sendBtn_->addTarget(self(), [weak] {
        if (auto screen = weak.lock()) screen->sendBtnClick();
    }, ui::ControlEvents::TouchUpInside);
    commentView_->addSubview(sendBtn_);
    view()->addSubview(commentView_);
}

void KQ_NotificationDetailsViewController::reloadTable() {
    ++reloads_;
    tableview_->reloadData();
}

// --- The notice and its voice clip ---

void KQ_NotificationDetailsViewController::getDetails() {
    std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
    CityServer::post(NoticeDetailRequests::detail(model_.pkId), [weak](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen) return;
        auto notice = NoticeDetailRequests::readDetail(body);
        if (!notice) return;  // nothing shows; the rows work as usual
        // The result has two layers: the outer one is empty when the reply could not be read, the
        // inner one when it was read but held no notice. In the second case notificationInfo_
        // stays as it was and the table is still brought up to date.
        if (*notice) screen->notificationInfo_ = std::move(**notice);
        screen->isDownLoad();
    });
}

// Either reloads the table at once or starts a download and leaves the reload to downloadFinished.
// There is nothing to fetch without a clip, a cache path or an address, or when the WAV file is
// already there; a running download is left alone, because a second one would mix its bytes into
// the same buffer.
void KQ_NotificationDetailsViewController::isDownLoad() {
    // The row shows the last voice clip: only that one is fetched.
    const SessionModel* clip = nullptr;
    // An attachment without a type counts as a voice clip, since only "1" is excluded. With types
    // "1", "2" and none, the third is chosen. The cell method uses the same test, and the two must
    // stay alike.
    if (notificationInfo_)
        for (const auto& attachment : notificationInfo_->pojoArray)
            if (attachment.fileType.value_or("") != "1") clip = &attachment;
    const auto paths = clip ? NoticeVoiceCache::pathsFor(model_.pkId) : std::nullopt;
    const std::string address = clip ? noticeFileAddress(clip->imageURL) : std::string();
    // The test for paths has to come first, because hasWav dereferences it.
    if (!paths || NoticeVoiceCache::hasWav(*paths) || address.empty() || download_.isActive()) {
        reloadTable();
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(paths->folder, error);
    // onData only appends, so bytes left from an earlier attempt would end up at the head of this
    // clip.
    connectionData_.clear();
    downloadStatus_ = 0;
    std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
    platform::HttpStreamCallbacks callbacks;
    callbacks.onResponse = [weak](const platform::HttpResponse& head) {
        if (auto screen = weak.lock()) screen->downloadStatus_ = head.status;
    };
    callbacks.onData = [weak](const std::string& chunk) {
        if (auto screen = weak.lock()) screen->connectionData_ += chunk;
    };
    callbacks.onFinished = [weak](const platform::HttpResponse& head) {
        if (auto screen = weak.lock()) screen->downloadFinished(head.status);
    };
    // Part of a clip is of no use, so a failure drops what has arrived. The table is not reloaded
    // here.
    callbacks.onFailed = [weak](const platform::HttpError& failure) {
        platform::logWarning("notice voice: the download failed: " + failure.message);
        if (auto screen = weak.lock()) screen->connectionData_.clear();
    };
    // The handle is kept so that back() and the destructor can cancel the stream, and so that
    // isActive can hold off a second one.
    download_ = platform::HttpClient::shared().stream(platform::HttpRequest::get(address), std::move(callbacks));
}

// Takes the gathered bytes, lets the cache store them and, if it kept something, discards the
// present player so that the reload builds another one.
void KQ_NotificationDetailsViewController::downloadFinished(int status) {
    std::string bytes;
    // The swap empties the member on every path out of here, the early returns included.
    bytes.swap(connectionData_);
    if (bytes.empty()) return;  // nothing came: a later reply page fills the row
    const auto paths = NoticeVoiceCache::pathsFor(model_.pkId);
    if (!paths) return;
    const auto outcome = NoticeVoiceCache::store(*paths, status, bytes);
    if (outcome == NoticeVoiceCache::Outcome::NothingKept) return;
    // A new player over the WAV file (or over nothing, when it gave none).
    if (playerView_) playerView_->stop();
    // The cell method makes a player only when this is null. Without the reset, the row would go
    // on showing the player made before the file existed.
    playerView_.reset();
    reloadTable();
}

// --- Replies ---

void KQ_NotificationDetailsViewController::requestToDo(int pageNo, int pageSize) {
    if (model_.pkId.empty()) return;
    // Each load from page 1 gets its own number. If load 4 is waiting for its third page when a
    // new one starts, the counter becomes 5, and the late answer still carries 4 and is dropped in
    // requestPage.
    if (pageNo == 1) ++replyGeneration_;  // a new load: the one under way stops
    requestPage(pageNo, pageSize, replyGeneration_);
}

// Fetches one page and, from its answer, the next, so pages arrive in order and never side by
// side. The generation is handed on unchanged through the whole chain; only requestToDo raises it.
void KQ_NotificationDetailsViewController::requestPage(int pageNo, int pageSize, std::uint64_t generation) {
    std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
    CityServer::post(NoticeDetailRequests::replyList(model_.pkId, pageNo, pageSize),
                     [weak, pageNo, pageSize, generation](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen || generation != screen->replyGeneration_) return;
        auto page = NoticeDetailRequests::readReplyPage(body);
        if (!page) return;  // a failed page changes nothing
        // The old replies are cleared only once the new first page has been read, so a refresh
        // that fails at the start leaves the list as it was.
        if (pageNo == 1) screen->comArray_.clear();
        // An empty page also ends the load. On page 1 it means there are no replies, and the
        // reload then shows the emptied list.
        if (page->replies.empty()) {
            screen->reloadTable();
            return;
        }
        screen->addRowData(page->replies);
        // "totalPage" counts replies. A short page, or the page limit, ends
        // the load too, so a server that overstates the total or ignores
        // the page number cannot keep it going.
        const bool more = static_cast<long long>(screen->comArray_.size()) < page->totalPage &&
                          static_cast<int>(page->replies.size()) >= pageSize &&
                          pageNo < NoticeDetailRequests::kMaxReplyPages;
        // With a page size of 10 and a total of 25, the sizes 10 and 20 ask for more, and 25 ends
        // the load. The table is reloaded once at that point, not after each page.
        if (more)
            screen->requestPage(pageNo + 1, pageSize, generation);
        else
            screen->reloadTable();
    });
}

void KQ_NotificationDetailsViewController::addRowData(const std::vector<CommentModel>& rows) {
    comArray_.insert(comArray_.end(), rows.begin(), rows.end());
}

void KQ_NotificationDetailsViewController::sendBtnClick() {
    // Ending the edit comes first, so that textViewDidEndEditing can settle isEdit_ and the
    // placeholder before the text is read.
    view()->endEditing(true);
    const std::string typed = addComment_->text();
    if (!NoticeDetailRequests::isSendableReply(typed)) return;
    // The placeholder is real text in the box and could pass for a reply. isEdit_ is false
    // whenever an edit ended empty, or none has taken place, which keeps it from being posted.
    if (!isEdit_) return;
    std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
    CityServer::post(NoticeDetailRequests::replySave(model_.pkId, typed), [weak](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen) return;
        auto saved = NoticeDetailRequests::readSaved(body);
        // An answer that cannot be read shows no message. Here, as after a refusal, the typed text
        // stays in the box for another try.
        if (!saved) return;
        if (!*saved) {
            ui::ProgressHUD::showError("回复失败");
            return;
        }
        ui::ProgressHUD::showSuccess("回复成功");
        screen->addComment_->setText("");  // no placeholder until an edit ends empty
        // Loading again from page 1 brings in the new reply and, through the new generation, ends
        // a load still under way.
        screen->requestToDo(1, NoticeDetailRequests::kReplyPageSize);
    });
}

// --- The reply bar ---

void KQ_NotificationDetailsViewController::textViewDidBeginEditing(ui::TextView& box) {
    // The placeholder is known by its text alone, so a reply typed earlier stays in the box when
    // it is edited again.
    if (box.text() == kPlaceholder) {
        box.setText("");
        box.setTextColor(ui::Color::withWhite(0.6));
    }
}

// Keeps isEdit_ and the box in step: text left in the box means true, while an empty box means
// false and gets the placeholder and its lighter colour back.
void KQ_NotificationDetailsViewController::textViewDidEndEditing(ui::TextView& box) {
    if (!box.text().empty()) {
        isEdit_ = true;
        return;
    }
    isEdit_ = false;
    box.setText(kPlaceholder);
    box.setTextColor(ui::Color::withWhite(0.8));
}

bool KQ_NotificationDetailsViewController::textViewShouldChangeTextInRange(ui::TextView& box, ui::Range,
                                                                          const std::string& text) {
    // The Done key arrives as a lone line break; it closes the keyboard and is not inserted.
    // Pasted text such as "a\nb" is not equal to "\n" and goes in unchanged.
    if (text == "\n") {
        box.resignFirstResponder();
        return false;
    }
    return true;
}

void KQ_NotificationDetailsViewController::keyboardWillShow(const platform::Notification& note) {
    const auto frame = ui::Keyboard::frameFromUserInfo(note.userInfo);
    const ui::Float K = frame ? std::floor(frame->height()) : 0;
    // Reckoned from the resting place, not from where the bar is now, so several show notices in a
    // row do not add up. With the bar at rest at 553, a keyboard of 260.5 is floored to 260 and
    // puts the top at 293. Without a frame the bar goes to its resting place.
    moveCommentBar(restingBarTop() - K);
}

// Undoes the move made on showing: 293 + 260 gives 553 again. If the bar is already at rest, 813
// is cut back to 553.
void KQ_NotificationDetailsViewController::keyboardWillHide(const platform::Notification& note) {
    const auto frame = ui::Keyboard::frameFromUserInfo(note.userInfo);
    const ui::Float K = frame ? std::floor(frame->height()) : 0;
    // Down by the keyboard's height, never below the bar's resting place.
    moveCommentBar(std::min(restingBarTop(), commentView_->frame().y() + K));
}

void KQ_NotificationDetailsViewController::moveCommentBar(ui::Float top) {
    animateCommentBar(commentView_, tableview_, top, kKeyboardDuration);
}

void KQ_NotificationDetailsViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (isViewLoaded()) view()->endEditing(true);
}

// --- The picture ---

void KQ_NotificationDetailsViewController::singleTapImage() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto cell = std::dynamic_pointer_cast<NoticeRowCell>(tableview_->cellForRowAtIndexPath({0, 0}));
    // The picture is taken from the button in the visible row, so the large view needs no download
    // of its own. If the table has no such row on hand, the large view opens without a picture.
    const ui::ImagePtr picture = cell ? cell->pictureButton()->imageForState(ui::ControlState::Normal) : nullptr;
    const ui::Float W = screenWidth();
    // Built on the first tap and reused after that; later taps only change the picture and its
    // frame.
    if (!showBiggerImageView_) {
        showBiggerImageView_ = std::make_shared<ui::View>(navigation->view()->bounds());
        showBiggerImageView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.8));
        showBiggerImageView_->setAccessibilityLabel(std::string("大图"));
        std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
        showBiggerImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->didTapBiggerImage();
        }));
        biggerImage_ = std::make_shared<ui::ImageView>();
        showBiggerImageView_->addSubview(biggerImage_);
        // It belongs to the navigation controller's view, so it covers more than this screen, but
        // it also does not leave with it: back() has to remove it.
        navigation->view()->addSubview(showBiggerImageView_);
    }
    ui::Float height = 0;
    // Fits the width and keeps the proportions: at a width of 375, an 800 by 600 picture becomes
    // 365 by 273.75. The width check avoids a division by zero, and the height then stays 0.
    if (picture && picture->size().width > 0) height = (W - 10) * picture->size().height / picture->size().width;
    const auto screen = ui::Screen::main().bounds();
    biggerImage_->setFrame(ui::Rect(5, screen.midY() - height / 2, W - 10, height));
    biggerImage_->setImage(picture);
    showBiggerImageView_->setHidden(false);
    navigation->view()->bringSubviewToFront(showBiggerImageView_);
}

// Hides the view and keeps it, so that the next tap on the picture can show it again.
void KQ_NotificationDetailsViewController::didTapBiggerImage() {
    if (showBiggerImageView_) showBiggerImageView_->setHidden(true);
}

// --- Leaving ---

void KQ_NotificationDetailsViewController::back() {
    // Everything that would outlive the visit is stopped before the base class leaves the screen:
    // the message, the keyboard, the sound, the download with its partial bytes, and the large
    // picture.
    ui::ProgressHUD::dismiss();
    if (isViewLoaded()) view()->endEditing(true);
    if (playerView_) playerView_->stop();
    download_.cancel();
    connectionData_.clear();
    if (showBiggerImageView_) showBiggerImageView_->removeFromSuperview();
    KQ_BaseViewController::back();
}

// --- The table ---

int KQ_NotificationDetailsViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

// Section 0 has its two rows, the notice and the delivery row, even before the notice has arrived.
// Section 1 has one row for each loaded reply.
int KQ_NotificationDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 2 : static_cast<int>(comArray_.size());
}

std::shared_ptr<ui::TableViewCell> KQ_NotificationDetailsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    if (path.section == 0 && path.row == 0) {
        auto cell = std::dynamic_pointer_cast<NoticeRowCell>(table.dequeueReusableCellWithIdentifier(NoticeRowCell::kIdentifier));
        if (!cell) {
            cell = std::make_shared<NoticeRowCell>();
            std::weak_ptr<KQ_NotificationDetailsViewController> weak = sharedAs<KQ_NotificationDetailsViewController>();
            // Added only when the cell is made. Doing so on each reuse would attach a further
            // handler to the same button.
            cell->pictureButton()->addTarget(self(), [weak] {
                if (auto screen = weak.lock()) screen->singleTapImage();
            }, ui::ControlEvents::TouchUpInside);
        }
        bool hasClip = false;
        if (notificationInfo_)
            for (const auto& attachment : notificationInfo_->pojoArray)
                if (attachment.fileType.value_or("") != "1") hasClip = true;
        // The player is kept across reloads, so a reload caused by a reply page does not replace
        // one that is playing. Before the WAV file exists it is made with an empty path, and
        // downloadFinished later discards it.
        if (hasClip && !playerView_) {
            const auto paths = NoticeVoiceCache::pathsFor(model_.pkId);
            const std::string wav = paths && NoticeVoiceCache::hasWav(*paths) ? paths->wav : std::string();
            playerView_ = std::make_shared<ui::WaveformPlayerView>(ui::Rect(0, 0, screenWidth() - 20 - 70, NoticeRowCell::kPlayerHeight),
                                                                   wav, kWaveColour, kProgressColour);
        }
        // A notice without a clip passes null, whether or not a player exists.
        cell->fill(notificationInfo_, hasClip ? playerView_ : nullptr);
        return cell;
    }
    if (path.section == 0) {
        auto cell = table.dequeueReusableCellWithIdentifier(kDeliveryIdentifier);
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kDeliveryIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            cell->textLabel()->setFont(ui::Font::systemFont(16));
            cell->textLabel()->setTextColor(ui::Color::withWhite(0.4));
        }
        cell->textLabel()->setText("通知送达情况");
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ReplyRowCell>(table.dequeueReusableCellWithIdentifier(ReplyRowCell::kIdentifier));
    if (!cell) cell = std::make_shared<ReplyRowCell>();
    // comArray_ can change between reloads, for example when page 1 clears it while further pages
    // are still awaited. A row the table still asks for may then be out of range and stays
    // unfilled.
    if (path.row >= 0 && path.row < static_cast<int>(comArray_.size())) cell->fill(comArray_[path.row]);
    return cell;
}

// Has to tell the rows apart just as the cell method does. A reply row beyond the present list
// gets 90, so comArray_ is not read out of range.
ui::Float KQ_NotificationDetailsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.section == 0) return path.row == 0 ? NoticeRowCell::height(notificationInfo_) : 40;
    if (path.row >= 0 && path.row < static_cast<int>(comArray_.size())) return ReplyRowCell::height(comArray_[path.row]);
    return 90;
}

ui::Float KQ_NotificationDetailsViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.1; }

ui::Float KQ_NotificationDetailsViewController::tableViewHeightForFooterInSection(ui::TableView&, int section) {
    // The 25 has to match the height of the view built in tableViewViewForFooterInSection.
    return section == 0 ? 25 : 0.1;
}

std::shared_ptr<ui::View> KQ_NotificationDetailsViewController::tableViewViewForFooterInSection(ui::TableView&, int section) {
    if (section != 0) return nullptr;
    const ui::Float W = screenWidth();
    auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, W, 25));
    footer->setBackgroundColor(kFooterGrey);
    auto strip = std::make_shared<ui::View>(ui::Rect(0, 5, W, 20));
    strip->setBackgroundColor(kFooterGrey);
    auto icon = std::make_shared<ui::ImageView>(ui::Image::named("ico_reply.png"));
    // Without the image the size is zero, so the label starts at 12 instead of leaving the footer
    // broken; an icon 15 wide puts it at 27.
    const ui::Size iconSize = icon->image() ? icon->image()->size() : ui::Size{};
    icon->setFrame(ui::Rect(10, 5, iconSize.width, iconSize.height));
    strip->addSubview(icon);
    const ui::Float x = icon->frame().maxX() + 2;
    auto count = std::make_shared<ui::Label>(ui::Rect(x, 3, W - 10 - x, 15));
    count->setFont(ui::Font::systemFont(14));
    count->setTextColor(ui::Color::withWhite(0.6));
    // The number comes from the model the screen was opened with, not from comArray_, so loading
    // or sending replies does not change it.
    count->setText(platform::formatWithObjects("共有%@条回复", {notificationShownText(model_.count)}));
    strip->addSubview(count);
    footer->addSubview(strip);
    return footer;
}

void KQ_NotificationDetailsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    // Only the delivery row leads on; the notice row and the replies are merely deselected.
    if (path.section != 0 || path.row != 1) return;
    auto receivers = std::make_shared<KQ_ReadInfoViewController>();
    // The id is set before the push, so the receivers' screen has it by the time it is shown.
    receivers->setPkId(model_.pkId);
    if (auto navigation = navigationController()) navigation->pushViewController(receivers, true);
}
