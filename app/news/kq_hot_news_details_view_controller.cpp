/*
 * Shows one post and its comments in a single table, with a comment bar pinned beneath. Loading
 * the view builds the table, then the bar, subscribes to keyboard notices, and sends two
 * independent requests: one swaps in a fuller post record, the other walks the comment pages one
 * after another. Both replies end in a table reload, and the cell fillers rebuild rows from
 * newsModel_ and comList_. Row heights are computed separately from the cell frames, so the two
 * sets of numbers have to stay in step. Praising and commenting go to the server first and touch
 * the screen only after a successful reply.
 */
#include "app/news/kq_hot_news_details_view_controller.h"

#include <algorithm>
#include <cmath>

#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/news/comment_bar.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_pictures.h"
#include "app/news/hot_news_requests.h"
#include "app/shell/screen_openers.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/tag_strip_view.h"
#include "platform/ui/text_measurer.h"

namespace {

constexpr ui::Color grey(int n) { return ui::Color::rgb(n, n, n); }
constexpr ui::Color kOrange = ui::Color::rgb(255, 128, 0);
ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }
ui::Float screenHeight() { return ui::Screen::main().bounds().height(); }

// Wraps the text at the given width with no height limit and rounds up, so a fractional height
// does not clip the last line. Row heights and label frames both use it, which keeps them
// comparable.
ui::Float textHeight(const std::string& text, ui::Float size, ui::Float width) {
    return std::ceil(ui::TextMeasurer::shared().boundingRect(text, ui::Font::systemFont(size), {width, ui::kFloatMax}).height());
}

// A missing image counts as 0 by 0, so the layout arithmetic built on it still works and simply
// closes the gap.
ui::Size imageSize(const char* name) {
    auto image = ui::Image::named(name);
    return image ? image->size() : ui::Size{0, 0};
}

// The view with the tag in the cell's content view, made once by `make`.
template <class V, class Make>
std::shared_ptr<V> viewIn(ui::TableViewCell& cell, int tag, Make make) {
    // Cells are reused, so `make` runs once per cell and tag, and later fills get the same view
    // back. Put only constant styling and tap targets in `make`; whatever depends on the row must
    // be set after this call, or a reused cell keeps the previous row's values.
    if (auto found = cell.contentView()->viewWithTagAs<V>(tag)) return found;
    std::shared_ptr<V> view = make();
    view->setTag(tag);
    cell.contentView()->addSubview(view);
    return view;
}

std::shared_ptr<ui::Label> plainLabel() {
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// An absent field reads as empty text, so labels are cleared rather than left with old content.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

}  // namespace

KQ_HotNewsDetailsViewController::KQ_HotNewsDetailsViewController() = default;

// The notification center is shared and outlives the screen, so each stored observer id has to be
// handed back here.
KQ_HotNewsDetailsViewController::~KQ_HotNewsDetailsViewController() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (auto id : observers_) center.removeObserver(id);
}

void KQ_HotNewsDetailsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // The button's closure holds the screen weakly, so a stored handler does not keep the screen
    // alive. The request and notification callbacks follow the same pattern.
    std::weak_ptr<KQ_HotNewsDetailsViewController> weak = sharedAs<KQ_HotNewsDetailsViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto screen = weak.lock()) screen->backTapped();
    });
    initView();
}

void KQ_HotNewsDetailsViewController::viewWillAppear(bool animated) { KQ_BaseViewController::viewWillAppear(animated); }

// The table has to exist before addCommentBar, which reads and shortens its frame, and before the
// requests, whose replies reload it.
void KQ_HotNewsDetailsViewController::initView() {
    setTitle("爆料正文");
    view()->setBackgroundColor(ui::Color::white());
    const ui::Float H = screenHeight();
    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().width(), H - 44 - 20));
    tableview_->setDelegate(sharedAs<KQ_HotNewsDetailsViewController>());
    tableview_->setDataSource(sharedAs<KQ_HotNewsDetailsViewController>());
    tableview_->setSectionFooterHeight(0);
    tableview_->setShowsVerticalScrollIndicator(false);
    tableview_->setShowsHorizontalScrollIndicator(false);
    tableview_->setTableFooterView(std::make_shared<ui::View>());
    tableview_->setBackgroundColor(grey(231));
    view()->addSubview(tableview_);
    addCommentBar();

    std::weak_ptr<KQ_HotNewsDetailsViewController> weak = sharedAs<KQ_HotNewsDetailsViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(n);
    }));
    observers_.push_back(center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillHide(n);
    }));
    currentPage_ = 1;
    // Despite its name, pageCount_ holds the number of comments per page; it is passed as `number`
    // to requestComment.
    pageCount_ = HotNewsRequests::kCommentPageSize;
    requestDesc();
    requestComment(currentPage_, pageCount_);
}

// The bar's top edge with the keyboard away, in the view's coordinates. On a screen 667 high this
// is 667 - 44 - 20 - 50 = 553.
ui::Float KQ_HotNewsDetailsViewController::restingBarTop() const { return screenHeight() - 44 - 20 - kBarHeight; }

void KQ_HotNewsDetailsViewController::addCommentBar() {
    const ui::Float W = view()->bounds().width();
    // The table gives up the bar's height: with the 667 screen it shrinks from 603 to 553, and the
    // bar fills 553 to 603.
    ui::Rect table = tableview_->frame();
    table.size.height = restingBarTop();
    tableview_->setFrame(table);
    commentView_ = std::make_shared<ui::View>(ui::Rect(0, table.maxY(), W, kBarHeight));
    commentView_->setBackgroundColor(ui::Color::rgb(239, 239, 244));
    addComment_ = std::make_shared<ui::TextView>();
    addComment_->setFrame({14, 10, W - 28, 30});
    // The placeholder is real text in the box, told apart only by comparing with kPlaceholder.
    // Code that reads the box must allow for it; isEdit_ records whether the user has typed
    // something.
    addComment_->setText(kPlaceholder);
    addComment_->setTextColor(grey(204));
    addComment_->setDelegate(sharedAs<KQ_HotNewsDetailsViewController>());
    addComment_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    addComment_->setReturnKeyType(ui::ReturnKeyType::Send);
    addComment_->setFont(ui::Font::systemFont(15));
    addComment_->setAccessibilityLabel("评论");
    commentView_->addSubview(addComment_);
    view()->addSubview(commentView_);
}

// Created on first use, because a row height or a post reply may need the strip before a cell has
// been filled. There is one strip per screen, not one per cell, and its current height feeds both
// the row height and the post layout.
std::shared_ptr<ui::TagStripView> KQ_HotNewsDetailsViewController::tagStrip() {
    if (!tagList_) {
        tagList_ = std::make_shared<ui::TagStripView>(ui::Rect(10, 60, screenWidth() - 20, 0));
        tagList_->tagFont = ui::Font::systemFont(12);
        tagList_->tagTextColor = kOrange;
        tagList_->tagBorderColor = kOrange;
        tagList_->tagBackgroundColor = ui::Color::white();
        tagList_->tagBorderWidth = 1;
        tagList_->tagCornerRadius = 3;
        tagList_->bottomMargin = 0;
        tagList_->setTag(kTagStripTag);
    }
    return tagList_;
}

// --- Requests ---

void KQ_HotNewsDetailsViewController::requestDesc() {
    if (!newsModel_) return;
    std::weak_ptr<KQ_HotNewsDetailsViewController> weak = sharedAs<KQ_HotNewsDetailsViewController>();
    CityServer::post(HotNewsRequests::view(text(newsModel_->pkid)), [weak](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen) return;
        auto post = HotNewsRequests::readPost(body);
        // An unreadable reply leaves the record given by the opener in place, so the screen keeps
        // showing what it had.
        if (!post) return;
        // The record is replaced by a new object, not edited. A pointer the opener kept still
        // refers to the old one; the new one reaches it through the delegate in backTapped.
        screen->newsModel_ = std::make_shared<HotModel>(std::move(*post));
        // The tags go in before the reload, since postRowHeight and fillPostCell read the strip's
        // height during it.
        screen->tagStrip()->setTags(screen->newsModel_->type.value_or(std::vector<std::string>{}));
        screen->tableview_->reloadData();
    });
}

void KQ_HotNewsDetailsViewController::requestComment(int page, int number) {
    if (!newsModel_) return;
    if (page == 1) ++commentGeneration_;  // a new chain: the running one's replies are dropped
    // The reply compares this copy with the member. Follow-up pages keep the number, so a chain
    // survives its own pages but not a restart from page 1.
    const std::uint64_t generation = commentGeneration_;
    std::weak_ptr<KQ_HotNewsDetailsViewController> weak = sharedAs<KQ_HotNewsDetailsViewController>();
    CityServer::post(HotNewsRequests::commentList(text(newsModel_->pkid), page, number),
                     [weak, generation, page, number](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen || generation != screen->commentGeneration_) return;
        auto reply = HotNewsRequests::readCommentPage(body);
        if (!reply) return;
        // Old comments go only once a new first page has been read, so a failed refresh keeps
        // them. Until the final reload the list may be shorter than the row count the table last
        // asked for, which is why the row methods check their index.
        if (page == 1 && screen->comList_) screen->comList_->clear();
        // Also creates the list if there is none yet, so comList_ can be dereferenced below.
        screen->addRowData(reply->comments);
        // Division rounded up, so `number` must not be zero: 41 comments at 20 a page give (41 +
        // 19) / 20 = 3 pages, and none give 0.
        const long long lastPage = (reply->total + number - 1) / number;
        // The chain goes on only if this page brought something, comments are still missing and a
        // page is left. With 41 in total, pages 1 and 2 leave 20 and 40 held and ask for more;
        // page 3 reaches 41 and reloads. The empty-page test ends the chain even when the reported
        // total is never reached.
        if (!reply->comments.empty() && static_cast<long long>(screen->comList_->size()) < reply->total &&
            page < lastPage) {
            screen->currentPage_ = page + 1;
            screen->requestComment(page + 1, number);
        } else {
            screen->tableview_->reloadData();
        }
    });
}

// Appends in arrival order. The first call turns "nothing arrived yet" into a list, even when the
// page is empty.
void KQ_HotNewsDetailsViewController::addRowData(const std::vector<CommentModel>& comments) {
    if (!comList_) comList_.emplace();
    comList_->insert(comList_->end(), comments.begin(), comments.end());
    platform::logDebug("reader news comments: " + std::to_string(comList_->size()) + " held, " +
                       std::to_string(comments.size()) + " in this page");
}

void KQ_HotNewsDetailsViewController::praiseClick() {
    // Only an explicit "0" lets a praise through; an absent value compares unequal and stops here
    // too.
    if (!newsModel_ || newsModel_->is_praiseed != "0") return;
    std::weak_ptr<KQ_HotNewsDetailsViewController> weak = sharedAs<KQ_HotNewsDetailsViewController>();
    CityServer::post(HotNewsRequests::praiseSave(text(newsModel_->pkid)), [weak](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen || !HotNewsRequests::readSucceeded(body)) return;
        ui::ProgressHUD::showSuccess("点赞成功");
        // The count and the praised state are not changed locally; fetching the post again brings
        // both and redraws the row.
        screen->requestDesc();
    });
}

void KQ_HotNewsDetailsViewController::sendComment() {
    // The text is read before the keyboard is dismissed, because ending the edit puts the
    // placeholder into an empty box. That same step, in textViewDidEndEditing, updates isEdit_, so
    // hideKeyboard has to come before the check below.
    const std::string typed = addComment_->text();
    platform::logDebug("reader news: send comment");
    hideKeyboard();
    if (!HotNewsRequests::isSendableComment(typed) || !isEdit_ || !newsModel_ || sending_) return;
    sending_ = true;
    std::weak_ptr<KQ_HotNewsDetailsViewController> weak = sharedAs<KQ_HotNewsDetailsViewController>();
    CityServer::post(HotNewsRequests::commentSave(text(newsModel_->pkid), typed), [weak](std::optional<std::string> body) {
        auto screen = weak.lock();
        if (!screen) return;
        // Cleared ahead of the checks that follow, so a failed send does not block the next one.
        // The box is emptied only on success, which leaves the typed text for another try.
        screen->sending_ = false;
        if (!body) return;
        if (!HotNewsRequests::readSucceeded(body)) {
            ui::ProgressHUD::showError("评论失败");
            return;
        }
        ui::ProgressHUD::showSuccess("评论成功");
        screen->addComment_->setText("");
        screen->currentPage_ = 1;
        // Raises the count in the record, so the post row shows it at the next reload and the
        // delegate receives it on closing. The comments are then fetched again from page 1.
        screen->updateCommmentCount();
        screen->requestComment(1, HotNewsRequests::kCommentPageSize);
    });
}

// The count is kept as text: "12" becomes "13", while an absent, empty or unparsable count is
// taken as 0 and becomes "1".
void KQ_HotNewsDetailsViewController::updateCommmentCount() {
    if (!newsModel_) return;
    const std::string count = text(newsModel_->hot_news_comment_count);
    long long value = 0;
    try {
        value = count.empty() ? 0 : std::stoll(count);
    } catch (...) {
        value = 0;
    }
    newsModel_->hot_news_comment_count = std::to_string(value + 1);
}

// --- Taps ---

void KQ_HotNewsDetailsViewController::didTapAvatar() {
    if (!newsModel_) return;
    const std::string account = text(newsModel_->user_account);
    // Before the post arrived the record names nobody.
    if (account.empty() || account == UserUtils::userInfo().useraccount.value_or("")) return;
    auto card = ScreenOpeners::make(ScreenOpeners::shared().contactCard, "KQ_ChatInfoViewController", account, true);
    if (card && navigationController()) navigationController()->pushViewController(card, true);
}

// Collects the loaded pictures of the post row for the browser and works out where the tapped one
// landed among them. Pictures still loading are left out, so a button's position and its browser
// index can differ.
void KQ_HotNewsDetailsViewController::didTapImage(ui::Button& button) {
    const int tag = button.tag();
    platform::logDebug("reader news: picture " + std::to_string(tag));
    browseImages_.clear();
    // The images are taken from the buttons of the first row, so without a cell for it there is
    // nothing to browse.
    auto cell = tableview_->cellForRowAtIndexPath({0, 0});
    if (!newsModel_ || !cell) return;
    int start = 0;
    const int count = static_cast<int>(newsModel_->pictureCount());
    for (int i = 0; i < count && i < 3; ++i) {
        auto picture = cell->contentView()->viewWithTagAs<ui::Button>(kFirstPictureTag + i);
        if (!picture || !picture->hasLoadedImage(ui::ControlState::Normal)) continue;
        // Counts loaded pictures before the tapped one. If 801 and 803 are loaded but 802 is not,
        // tapping 803 gives start 1, its place in the list of two.
        if (kFirstPictureTag + i < tag) ++start;
        browseImages_.push_back(picture->imageForState(ui::ControlState::Normal));
    }
    if (browseImages_.empty()) return;
    auto browser = std::make_shared<ui::PhotoBrowser>(sharedAs<KQ_HotNewsDetailsViewController>());
    browser->loadViewIfNeeded();
    // The clamp covers a tap on a picture that has not loaded: with 801 and 802 loaded, tapping
    // 803 gives start 2, which is lowered to 1.
    browser->setCurrentPhotoIndex(std::min(start, static_cast<int>(browseImages_.size()) - 1));
    if (navigationController()) navigationController()->pushViewController(browser, true);
}

void KQ_HotNewsDetailsViewController::backTapped() {
    // The record is handed over before leaving. It can be null if none was ever set, so the
    // delegate must expect that.
    if (auto delegate = delegate_.lock()) delegate->updateHotNewsModel(newsModel_);
    back();
}

void KQ_HotNewsDetailsViewController::hideKeyboard() {
    if (isViewLoaded()) view()->endEditing(true);
}

void KQ_HotNewsDetailsViewController::keyboardWillShow(const platform::Notification& note) {
    const auto frame = ui::Keyboard::frameFromUserInfo(note.userInfo);
    const ui::Float K = frame ? std::floor(frame->height()) : 0;
    // Measured from the resting place, not from the bar's current position, so repeated notices do
    // not push it further up. With a rest of 553 and a keyboard of 258 the bar goes to 295;
    // without a frame in the notice it stays at 553.
    const ui::Float top = std::floor(restingBarTop() - K);
    platform::logDebug("reader news: comment bar at " + std::to_string(static_cast<int>(top)));
    moveCommentBar(top);
}

void KQ_HotNewsDetailsViewController::keyboardWillHide(const platform::Notification&) {
    // Back to the resting place, however often the keyboard was reported.
    moveCommentBar(restingBarTop());
}

void KQ_HotNewsDetailsViewController::moveCommentBar(ui::Float top) {
    animateCommentBar(commentView_, tableview_, top, kKeyboardDuration);
}

// --- Comment box ---

void KQ_HotNewsDetailsViewController::textViewDidBeginEditing(ui::TextView& box) {
    // Only the placeholder is cleared; a draft left from an earlier edit stays as it was.
    if (box.text() == kPlaceholder) {
        box.setText("");
        box.setTextColor(grey(153));
    }
}

// isEdit_ is settled here, when editing ends, and not while typing. An empty box gets the
// placeholder back in its lighter grey.
void KQ_HotNewsDetailsViewController::textViewDidEndEditing(ui::TextView& box) {
    if (!box.text().empty()) {
        isEdit_ = true;
        return;
    }
    isEdit_ = false;
    box.setText(kPlaceholder);
    box.setTextColor(grey(204));
}

bool KQ_HotNewsDetailsViewController::textViewShouldChangeTextInRange(ui::TextView&, ui::Range, const std::string& typed) {
    // The return key sends the comment, and returning false keeps the line break out of the text.
    // Longer pasted text that contains a break does not match and goes in whole.
    if (typed == "\n") {
        sendComment();
        return false;
    }
    return true;
}

// --- Photo browser ---

int KQ_HotNewsDetailsViewController::numberOfPhotosInPhotoBrowser(ui::PhotoBrowser&) {
    return static_cast<int>(browseImages_.size());
}

ui::ImagePtr KQ_HotNewsDetailsViewController::photoBrowserPhotoAtIndex(ui::PhotoBrowser&, int index) {
    if (index < 0 || index >= static_cast<int>(browseImages_.size())) return nullptr;
    return browseImages_[index];
}

// --- Table ---

int KQ_HotNewsDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    // Row 0 is the post, so row n shows comment n - 1. Before comments arrive there is just the
    // one row.
    return static_cast<int>(comList_ ? comList_->size() : 0) + 1;
}

ui::Float KQ_HotNewsDetailsViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0; }

void KQ_HotNewsDetailsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
}

std::shared_ptr<ui::TableViewCell> KQ_HotNewsDetailsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // The two kinds of row carry different tagged views, so each gets its own reuse identifier.
    // With a shared one, viewIn would add comment views on top of the post's.
    const char* identifier = path.row == 0 ? "Cell" : "Cell1";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (path.row == 0)
        fillPostCell(*cell);
    else if (comList_ && path.row - 1 < static_cast<int>(comList_->size()))
        fillCommentCell(*cell, (*comList_)[path.row - 1]);
    return cell;
}

// Lays the row out from top to bottom, each frame starting from the one before, so the order of
// the blocks matters. Without a record an empty one stands in and the fields come out blank. A
// change in vertical spacing here needs the same change in postRowHeight.
void KQ_HotNewsDetailsViewController::fillPostCell(ui::TableViewCell& cell) {
    const ui::Float W = screenWidth();
    const HotModel empty;
    const HotModel& post = newsModel_ ? *newsModel_ : empty;
    std::weak_ptr<KQ_HotNewsDetailsViewController> weak = sharedAs<KQ_HotNewsDetailsViewController>();
    // Turns a member function into a tap handler that holds the screen weakly. It is attached
    // inside `make`, so refilling a cell does not add a second handler.
    auto tapped = [weak](void (KQ_HotNewsDetailsViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto screen = weak.lock()) (screen.get()->*action)();
        };
    };

    auto avatar = viewIn<ui::Button>(cell, kAvatarTag, [&] {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->layer().setCornerRadius(20);
        b->setClipsToBounds(true);
        b->setBackgroundColor(grey(240));
        b->setAccessibilityLabel("头像");
        b->addTarget(self(), tapped(&KQ_HotNewsDetailsViewController::didTapAvatar), ui::ControlEvents::TouchUpInside);
        return b;
    });
    avatar->setFrame({10, 10, 40, 40});
    HotNewsPictures::loadInto(*avatar, text(post.user_avatar), ui::Image::named("hot_icon"));

    auto label = [](ui::Float size) {
        return [size] {
            auto l = plainLabel();
            l->setFont(ui::Font::systemFont(size));
            l->setTextColor(grey(73));
            return l;
        };
    };
    auto name = viewIn<ui::Label>(cell, kNameTag, label(13));
    name->setFrame({60, 10, W - 70, 20});
    name->setText(text(post.user_name));

    auto sex = viewIn<ui::ImageView>(cell, kSexTag, [] {
        auto v = std::make_shared<ui::ImageView>();
        v->setContentMode(ui::ContentMode::Center);
        return v;
    });
    // The icon follows the drawn text, not the full label. A name 50 wide puts it at 60 + 50 + 3 =
    // 113; the measurement is limited to the label's width.
    const ui::Float nameWidth =
        ui::TextMeasurer::shared().boundingRect(name->text(), name->font(), {name->frame().width(), 20}).width();
    sex->setFrame({name->frame().minX() + nameWidth + 3, 10, 20, 20});
    sex->setCenter({sex->center().x, name->center().y});
    // Set on every fill, with null for other values, so a reused cell does not keep an earlier
    // icon.
    sex->setImage(post.user_sex == "1"   ? ui::Image::named("iconfont-man.png")
                  : post.user_sex == "2" ? ui::Image::named("iconfont-women.png")
                                         : nullptr);

    auto time = viewIn<ui::Label>(cell, kTimeTag, label(13));
    time->setFrame({60, name->frame().maxY(), name->frame().width(), 20});
    time->setText(text(post.hot_news_modify_time));

    // The single strip moves to whichever cell now shows the post, since a reload may supply a
    // different one. Its height is kept and only its position and width are set.
    auto strip = tagStrip();
    if (strip->superview() != cell.contentView()) cell.contentView()->addSubview(strip);
    strip->setFrame({10, 60, W - 20, strip->frame().height()});

    auto body = viewIn<ui::Label>(cell, kTextTag, label(13));
    body->setNumberOfLines(0);
    const ui::Float top = strip->frame().maxY() > 0 ? strip->frame().maxY() + 5 : 65;
    body->setFrame({10, top, W - 20, textHeight(text(post.hot_news_content), 13, W - 20)});
    body->setText(text(post.hot_news_content));

    const ui::Float B = body->frame().maxY() + 10;
    const int pictures = static_cast<int>(post.pictureCount());
    // Width of one of three columns with gaps of 5. At 320 wide it is 290 / 3, about 96.7, so the
    // third picture ends at 310, level with the right margin.
    const ui::Float A = (W - 20 - 10) / 3;
    // L is where the bottom line starts. Without pictures it stays at B; each shown picture moves
    // it to 10 below its own lower edge, which is the same for all pictures in the row.
    ui::Float L = B;
    for (int i = 0; i < 3; ++i) {
        auto picture = viewIn<ui::Button>(cell, kFirstPictureTag + i, [&] {
            auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
            b->setBackgroundColor(grey(240));
            b->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
            b->setClipsToBounds(true);
            b->setAccessibilityLabel("图片" + std::to_string(i + 1));
            std::weak_ptr<KQ_HotNewsDetailsViewController> w = weak;
            b->addTarget(self(), [w](ui::Control& sender) {
                if (auto screen = w.lock()) screen->didTapImage(static_cast<ui::Button&>(sender));
            }, ui::ControlEvents::TouchUpInside);
            return b;
        });
        // Spare buttons are hidden rather than removed, so the next fill of the cell can use them
        // again.
        if (i >= pictures) {
            picture->setHidden(true);
            continue;
        }
        picture->setHidden(false);
        // A lone picture takes the full width at a height of 150; two or more become squares side
        // by side.
        picture->setFrame(pictures == 1 ? ui::Rect{10, B, W - 20, 150} : ui::Rect{10 + i * (A + 5), B, A, A});
        // A picture already fetched comes from the cache inside the call, so a
        // reload does not blank what shows.
        HotNewsPictures::loadInto(*picture, text((*post.pic)[i].headline_pic_path), nullptr);
        L = picture->frame().maxY() + 10;
    }

    const ui::Size comment = imageSize("icon_comment2.png");
    const ui::Size praise = imageSize("zanoff-button.png");
    auto address = viewIn<ui::Button>(cell, kAddressTag, [] {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setImage(ui::Image::named("HND_location.png"), ui::ControlState::Normal);
        b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        b->setTitleEdgeInsets({0, 5, 0, 0});
        b->setTitleColor(grey(73), ui::ControlState::Normal);
        b->titleLabel()->setFont(ui::Font::systemFont(13));
        // The button serves only to set an icon beside text, so it takes no taps.
        b->setEnabled(false);
        b->setBackgroundColor(ui::Color::clear());
        return b;
    });
    // The address gets what the fixed parts leave. Margins, gaps and the two 40-wide counts add up
    // to 101, so the line ends 7 short of the right edge.
    address->setFrame({10, L, W - 108 - comment.width - praise.width, praise.height});
    address->setTitle(text(post.hot_news_address), ui::ControlState::Normal);
    address->setHidden(text(post.hot_news_address).empty());

    auto commentIcon = viewIn<ui::ImageView>(cell, kCommentIconTag, [] {
        return std::make_shared<ui::ImageView>(ui::Image::named("icon_comment2.png"));
    });
    commentIcon->setFrame({address->frame().maxX() + 5, L, comment.width, comment.height});
    auto commentCount = viewIn<ui::Label>(cell, kCommentCountTag, label(13));
    commentCount->setFrame({commentIcon->frame().maxX() + 2, L, 40, comment.height});
    commentCount->setText(text(post.hot_news_comment_count));

    auto praiseButton = viewIn<ui::Button>(cell, kPraiseButtonTag, [] { return ui::Button::buttonWithType(ui::ButtonType::Custom); });
    praiseButton->setFrame({commentCount->frame().maxX() + 2, L, praise.width, praise.height});
    // Anything but "1", including an absent value, shows the unpraised icon. The frame uses that
    // icon's size in both states, so the line does not shift after a praise.
    praiseButton->setImage(ui::Image::named(post.is_praiseed == "1" ? "zanon-button.png" : "zanoff-button.png"),
                           ui::ControlState::Normal);
    auto praiseCount = viewIn<ui::Label>(cell, kPraiseCountTag, label(13));
    praiseCount->setFrame({praiseButton->frame().maxX() + 2, L, 40, praise.height});
    praiseCount->setText(text(post.hot_news_praise_count));

    // A clear button over the praise icon and its count, reaching to the right edge. It carries
    // the tap handler, since the visible praise button has none, and it has to be in front to
    // receive the touch.
    auto area = viewIn<ui::Button>(cell, kPraiseAreaTag, [&] {
        auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
        b->setBackgroundColor(ui::Color::clear());
        b->setAccessibilityLabel("点赞");
        b->addTarget(self(), tapped(&KQ_HotNewsDetailsViewController::praiseClick), ui::ControlEvents::TouchUpInside);
        return b;
    });
    const ui::Float areaX = commentCount->frame().maxX() + 2;
    area->setFrame({areaX, L, W - areaX, praise.height});
    cell.contentView()->bringSubviewToFront(area);
}

// Places the views of one comment row. Each value that depends on the comment is set again on
// every fill, because the cell may have shown another comment before.
void KQ_HotNewsDetailsViewController::fillCommentCell(ui::TableViewCell& cell, const CommentModel& comment) {
    const ui::Float W = screenWidth();
    auto avatar = viewIn<ui::ImageView>(cell, kCommentAvatarTag, [] {
        auto v = std::make_shared<ui::ImageView>();
        v->layer().setCornerRadius(18);
        v->setClipsToBounds(true);
        return v;
    });
    avatar->setFrame({10, 11, 36, 36});
    const std::string path = text(comment.extend3);
    if (!path.empty())
        HotNewsPictures::loadInto(*avatar, path, ui::Image::named("chatListCellHead.png"));
    else
        avatar->setImage(ui::Image::named("chatListCellHead.png"));

    auto badge = viewIn<ui::ImageView>(cell, kOfficialTag, [] {
        return std::make_shared<ui::ImageView>(ui::Image::named("icon_government.png"));
    });
    const ui::Size badgeSize = imageSize("icon_government.png");
    // Centres the badge on the point (41, 42) whatever its image size, near the lower right corner
    // of the avatar, which spans 10 to 46 across and 11 to 47 down.
    badge->setFrame({41 - badgeSize.width / 2, 42 - badgeSize.height / 2, badgeSize.width, badgeSize.height});
    badge->setHidden(!comment.isOfficial());
    if (comment.isOfficial()) cell.contentView()->bringSubviewToFront(badge);

    auto name = viewIn<ui::Label>(cell, kCommentNameTag, [] {
        auto l = plainLabel();
        l->setFont(ui::Font::systemFont(13));
        return l;
    });
    name->setText(text(comment.user_name));
    // The label is made just as wide as its text so the time can follow it: a name 40 wide ends at
    // 96 and the time starts at 101.
    name->setFrame({56, 11, std::ceil(ui::TextMeasurer::shared().sizeOfLine(name->text(), name->font()).width), 15});

    auto time = viewIn<ui::Label>(cell, kCommentTimeTag, [] {
        auto l = plainLabel();
        l->setFont(ui::Font::systemFont(10));
        l->setTextColor(ui::Color::lightGray());
        return l;
    });
    time->setFrame({name->frame().maxX() + 5, 11, 100, 15});
    time->setText(text(comment.hot_news_comment_create_time));

    auto body = viewIn<ui::Label>(cell, kCommentTextTag, [] {
        auto l = plainLabel();
        l->setFont(ui::Font::systemFont(15));
        l->setNumberOfLines(0);
        return l;
    });
    body->setText(text(comment.hot_news_comment_content));
    body->setFrame({56, 26, W - 66, textHeight(body->text(), 15, W - 66)});
}

// Repeats the sums of fillPostCell without building the cell. With no pictures the bottom line
// starts at text + strip + 75 and the row is text + strip + 100 high, leaving 25 for that line.
ui::Float KQ_HotNewsDetailsViewController::postRowHeight() {
    const ui::Float W = screenWidth();
    const std::string content = newsModel_ ? text(newsModel_->hot_news_content) : "";
    ui::Float R = textHeight(content, 13, W - 20) + 60;
    const std::size_t pictures = newsModel_ ? newsModel_->pictureCount() : 0;
    // One picture adds 150 plus a gap of 10. Two or more share a single row, so they add one
    // square's side plus 10, however many there are.
    if (pictures == 1) R += 160;
    if (pictures >= 2) R += (W - 20 - 10) / 3 + 10;
    return R + 40 + tagStrip()->frame().height();
}

ui::Float KQ_HotNewsDetailsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row == 0) return postRowHeight();
    // A row beyond the list, possible while a new chain is refilling it, gets no height.
    if (!comList_ || path.row - 1 >= static_cast<int>(comList_->size())) return 0;
    const ui::Float W = screenWidth();
    // Measured 10 narrower than the label in fillCommentCell, so the text may wrap earlier here
    // but not later. Text 18 high gives a row of 58, while the label ends at 26 + 18 = 44.
    return textHeight(text((*comList_)[path.row - 1].hot_news_comment_content), 15, W - 76) + 30 + 10;
}
