// The home page's tab strip, its three cards, the two requests that fill
// them, praise and the comment bar.
#include <algorithm>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/web_modles_vc.h"
#include "app/news/headline_requests.h"
#include "app/news/hot_news_requests.h"
#include "app/shell/home/home_pictures.h"
#include "app/shell/kq_main_center2_view_controller.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"

namespace {

// These tables share one index with the cards: position 1 is "navmid-button", "赶集" and "bgmid".
// Reordering one means reordering the others, and also the cases in cardPagerViewForCard and
// didTapSwipeItem.
constexpr const char* kTabPictures[] = {"navleft-button", "navmid-button", "navright-button"};
constexpr const char* kTabTitles[] = {"爆料", "赶集", "社群"};
constexpr const char* kCardPictures[] = {"bgleft", "bgmid", "bgright"};
constexpr std::string_view kCommunityPicturePath = "/web/test.png";
constexpr ui::Color kCardTextColor = ui::Color::rgb(73, 73, 73);
constexpr ui::Color kSeparatorColor = ui::Color::rgb(215, 215, 215);
constexpr ui::Color kCommentBarColor = ui::Color::rgba(0.4, 0.412, 0.412);

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }
ui::Float screenHeight() { return ui::Screen::main().bounds().height(); }
// Measures passed through here are meant for a screen 320 points wide. On a 375-point screen
// scaled(70) gives 70 * 375 / 320, about 82.
ui::Float scaled(ui::Float points) { return points * screenWidth() / 320; }

// A picture that can't be found gives a 0 by 0 size, so callers lay out an empty frame instead of
// dereferencing null.
ui::Size scaledSize(const ui::ImagePtr& image) {
    if (!image) return {0, 0};
    return {scaled(image->size().width), scaled(image->size().height)};
}

// An absent pkid and an empty one both count as no post. praiseHandle and sendComment check this
// before they dereference the optional.
bool hasPost(const HotModel& model) { return model.pkid && !model.pkid->empty(); }

}  // namespace

// --- Strip ---

void KQ_MainCenter2ViewController::buildAxisView() {
    // Lays the strip out at the top of the page. viewDidLoad then moves it below the header, so
    // positions in here are relative to the strip alone.
    const ui::Float W = screenWidth();
    axisView_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, 40));
    axisView_->setBackgroundColor(ui::Color::clear());
    axisImage_ = std::make_shared<ui::ImageView>();
    axisImage_->setContentMode(ui::ContentMode::ScaleToFill);
    auto picture = ui::Image::named(kTabPictures[0]);
    const ui::Size size = scaledSize(picture);
    axisImage_->setImage(picture);
    // Centred across and resting on the strip's bottom edge: a picture 30 points high starts at y
    // = 10.
    axisImage_->setFrame({(W - size.width) / 2, 40 - size.height, size.width, size.height});
    axisView_->addSubview(axisImage_);

    std::shared_ptr<ui::Label>* labels[] = {&leftLabel_, &centerLabel_, &rightLabel_};
    // On a 320-point screen the centres are 90, 160 and 230.
    const ui::Float centres[] = {W / 2 - scaled(70), W / 2, W / 2 + scaled(70)};
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 40, 20));
        label->setCenter({centres[i], 15});
        label->setFont(ui::Font::systemFont(14));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clear());
        label->setText(kTabTitles[i]);
        label->setTextColor(i == 0 ? kTabSelectedColor : kTabColor);
        axisView_->addSubview(label);
        *labels[i] = label;
        auto control = std::make_shared<ui::Control>();
        // The tap area is taller than the title: the label spans y 5 to 25, the control -5 to 35.
        // The width stays at 40.
        ui::Rect area = label->frame();
        area.origin.y -= 10;
        area.size.height += 20;
        control->setFrame(area);
        control->setAccessibilityLabel(std::string("tab ") + kTabTitles[i]);
        // i is captured by value, so each control keeps its own position after the loop has moved
        // on.
        control->addTarget(self(), [this, i](ui::Control&) {
            if (i == 0) leftAction();
            else if (i == 1) centerAction();
            else rightAction();
        }, ui::ControlEvents::TouchUpInside);
        axisView_->addSubview(control);
    }
    view()->addSubview(axisView_);
}

// Sets the strip picture and recolours the three titles together, so the earlier selection need
// not be remembered. An index outside 0 to 2 is dropped before it can reach kTabPictures.
void KQ_MainCenter2ViewController::selectTab(int index) {
    if (index < 0 || index > 2) return;
    axisImage_->setImage(ui::Image::named(kTabPictures[index]));
    const std::shared_ptr<ui::Label> labels[] = {leftLabel_, centerLabel_, rightLabel_};
    for (int i = 0; i < 3; ++i) labels[i]->setTextColor(i == index ? kTabSelectedColor : kTabColor);
}

// A tap on a title just scrolls the pager. The strip's own look changes in selectTab, when the
// pager reports its current card, so taps don't set it a second time here.
void KQ_MainCenter2ViewController::leftAction() { cardPager_->scrollToCard(0, kTabScrollDuration); }
void KQ_MainCenter2ViewController::centerAction() { cardPager_->scrollToCard(1, kTabScrollDuration); }
void KQ_MainCenter2ViewController::rightAction() { cardPager_->scrollToCard(2, kTabScrollDuration); }

void KQ_MainCenter2ViewController::cardPagerCurrentCardDidChange(ui::CardPagerView&, int index) { selectTab(index); }

// --- Cards ---

void KQ_MainCenter2ViewController::buildCardPager() {
    // Needs topView_, so buildHeader must have run. On a 320 by 568 screen the header is 200 high,
    // the pager starts at 240 below the 40-point strip, and its height is 568 - 200 - 50 - 40 =
    // 278, which leaves 50 points free at the bottom.
    const ui::Float headerHeight = topView_->frame().height();
    cardPager_ = std::make_shared<ui::CardPagerView>();
    cardPager_->setFrame({0, headerHeight + 40, screenWidth(), screenHeight() - headerHeight - 50 - 40});
    cardPager_->setBackgroundColor(kBackground);
    // The data source and delegate are set before reloadData, since the reload takes its cards
    // from them.
    cardPager_->setDataSource(self());
    cardPager_->setDelegate(self());
    view()->addSubview(cardPager_);
    cardPager_->reloadData();
}

// This count is what keeps the index of cardPagerViewForCard inside the three tables; that method
// does no range check of its own.
int KQ_MainCenter2ViewController::numberOfCardsInPager(ui::CardPagerView&) { return 3; }

// Makes a container as wide as the screen with the card button centred in it, then fills the card
// by index. The view offered for reuse is ignored.
std::shared_ptr<ui::View> KQ_MainCenter2ViewController::cardPagerViewForCard(ui::CardPagerView& pager, int index,
                                                                           std::shared_ptr<ui::View>) {
    // Built anew at every reload, so it always shows the models as they are.
    auto container = std::make_shared<ui::View>(ui::Rect(0, 0, screenWidth(), pager.bounds().height()));
    auto background = ui::Image::named(kCardPictures[index]);
    const ui::Size size = scaledSize(background);
    auto card = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The card takes its size from the background picture, so the frame must be set before the
    // content is added: pictureOn and postCard measure the card's bounds.
    card->setFrame({(container->bounds().width() - size.width) / 2, (container->bounds().height() - size.height) / 2,
                    size.width, size.height});
    card->setBackgroundImage(background, ui::ControlState::Normal);
    card->setTag(index);
    card->setAccessibilityLabel(std::string("card ") + kTabTitles[index]);
    card->addTarget(self(), [this, index](ui::Control&) { didTapSwipeItem(index); }, ui::ControlEvents::TouchUpInside);
    // Must come before postCard, which finds the container through the card's superview and adds
    // its buttons there.
    container->addSubview(card);

    switch (index) {
    case 0: postCard(card); break;
    case 1: {
        // Without a picture path or a usable address the picture view stays empty, but the card
        // can still be tapped.
        auto picture = pictureOn(card);
        if (auto path = newsModel_.firstPicturePath())
            if (auto url = CityServer::fileAddress(*path))
                HomePictures::load(picture, *url, [](ui::ImageView& v, const ui::ImagePtr& image) { v.setImage(image); });
        break;
    }
    case 2: {
        auto picture = pictureOn(card);
        // The placeholder goes in before the load starts, so it stays in place if no picture
        // arrives.
        picture->setImage(ui::Image::named("nearby_placeholder"));
        const std::string url =
            platform::Settings::shared().string(WebModlesVC::kWebServerSetting) + std::string(kCommunityPicturePath);
        // The address stays the same from one reload to the next, so it is forgotten before the
        // load and not after it.
        HomePictures::forget(url);
        HomePictures::load(picture, url, [](ui::ImageView& v, const ui::ImagePtr& image) { v.setImage(image); });
        break;
    }
    default: break;
    }
    return container;
}

// Adds a picture area inset by 1 point at the sides, 15 at the top and 20 at the bottom: a card of
// 280 by 300 gets a picture of 278 by 265. The post card doesn't use it, because its picture has
// to fit between text and buttons.
std::shared_ptr<ui::ImageView> KQ_MainCenter2ViewController::pictureOn(const std::shared_ptr<ui::Button>& card) {
    const ui::Rect b = card->bounds();
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(1, 15, b.width() - 2, b.height() - 35));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill can draw beyond the frame, so the overflow is cut off here.
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(ui::Color::clear());
    card->addSubview(picture);
    return picture;
}

// Fills the card from hotModel_. Poster, name, text and picture go into the card and use its
// coordinates; the three buttons and their separators go into the container and use the
// container's. Before the first post arrives the missing fields simply give blank labels.
std::shared_ptr<ui::View> KQ_MainCenter2ViewController::postCard(const std::shared_ptr<ui::Button>& card) {
    const ui::Rect b = card->bounds();
    auto poster = ui::Button::buttonWithType(ui::ButtonType::Custom);
    poster->setFrame({10, 15, 30, 30});
    poster->setBackgroundColor(kBackground);
    poster->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Half of the 30-point side, which together with the clipping makes the poster round.
    poster->layer().setCornerRadius(15);
    poster->setClipsToBounds(true);
    card->addSubview(poster);
    if (auto url = CityServer::fileAddress(hotModel_.user_avatar.value_or("")))
        HomePictures::load(poster, *url, [](ui::Button& v, const ui::ImagePtr& image) {
            v.setImage(image, ui::ControlState::Normal);
        });

    auto name = std::make_shared<ui::Label>();
    const ui::Float right = poster->frame().maxX();
    // The poster ends at x = 40, so the name starts at 50 and runs to the card's right edge; on a
    // card 280 wide that is 230 points.
    name->setFrame({right + 10, poster->frame().minY(), b.width() - right - 10, 30});
    name->setTextColor(kCardTextColor);
    name->setFont(ui::Font::systemFont(16));
    name->setText(hotModel_.user_name.value_or(""));
    card->addSubview(name);

    auto text = std::make_shared<ui::Label>();
    text->setFrame({10, poster->frame().maxY(), b.width() - 20, 30});
    text->setTextColor(kCardTextColor);
    text->setFont(ui::Font::systemFont(16));
    text->setText(hotModel_.hot_news_content.value_or(""));
    card->addSubview(text);

    auto container = card->superview();
    const ui::Rect c = card->frame();
    // In container coordinates. The buttons start 45 points above the card's bottom and are 35
    // high, which leaves 10 below them.
    const ui::Float buttonTop = c.minY() + c.height() - 45;
    // The praise picture is chosen when the card is built, so a change of is_praiseed shows after
    // the next reload. A value other than "1", or none, gives the off picture.
    const char* pictures[] = {hotModel_.is_praiseed == "1" ? "zanon-button.png" : "zanoff-button.png", "tips-button",
                              "more-button"};
    const char* labels[] = {"点赞", "评论", "发布爆料"};
    for (int i = 0; i < 3; ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Each button takes a third of the card: with the card at x = 20 and 270 wide they start
        // at 20, 110 and 200.
        button->setFrame({c.minX() + i * c.width() / 3, buttonTop, c.width() / 3, 35});
        button->setBackgroundColor(ui::Color::clear());
        button->setImage(ui::Image::named(pictures[i]), ui::ControlState::Normal);
        // Tags run from 1 to 3 and must match the cases in didTapCardButton.
        button->setTag(i + 1);
        button->setAccessibilityLabel(labels[i]);
        const int tag = i + 1;
        button->addTarget(self(), [this, tag](ui::Control&) { didTapCardButton(tag); }, ui::ControlEvents::TouchUpInside);
        container->addSubview(button);
        // Two separators suffice for three buttons, so the last one gets none.
        if (i < 2) {
            auto separator = std::make_shared<ui::View>(
                ui::Rect(button->frame().maxX() - 1, buttonTop + 5, 1, 35 - 10));
            separator->setBackgroundColor(kSeparatorColor);
            container->addSubview(separator);
        }
    }

    // buttonTop is a container position and the text's edge a card position, so c.minY() is taken
    // off to bring them together. With the card at y = 20 and 300 high, buttonTop is 275, the text
    // ends at 75, and the height is 275 - 75 - 20 = 180.
    auto picture = std::make_shared<ui::ImageView>(
        ui::Rect(1, text->frame().maxY(), b.width() - 2, buttonTop - text->frame().maxY() - c.minY()));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(ui::Color::clear());
    card->addSubview(picture);
    if (auto path = hotModel_.firstPicturePath())
        if (auto url = CityServer::fileAddress(*path))
            HomePictures::load(picture, *url, [](ui::ImageView& v, const ui::ImagePtr& image) { v.setImage(image); });
    return container;
}

// The tag is the card's index. A tag other than 0 or 1 pushes nothing.
void KQ_MainCenter2ViewController::didTapSwipeItem(int tag) {
    auto& openers = ScreenOpeners::shared();
    if (tag == 0) pushScreen(ScreenOpeners::make(openers.hotNews, "KQ_HotNewsViewController", 2), false);
    if (tag == 1) pushScreen(ScreenOpeners::make(openers.market, "KQ_GoToMarketViewController"), false);
}

void KQ_MainCenter2ViewController::didTapCardButton(int tag) {
    switch (tag) {
    case 1: praiseHandle(); break;
    // The comment bar waits below the screen. Giving its text view the focus brings up the
    // keyboard, and keyboardWillShow then raises the bar.
    case 2: addComment_->becomeFirstResponder(); break;
    case 3:
        pushScreen(ScreenOpeners::make(ScreenOpeners::shared().addHotNews, "KQ_AddNewHotNewsViewController"), false);
        break;
    default: break;
    }
}

// --- Requests ---

void KQ_MainCenter2ViewController::requestDataFrom(int pageNo, int pageSize) {
    // The reply may come after the page is gone, so the callback holds it weakly and gives up if
    // it can't be locked.
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    const auto request = HotNewsRequests::list(HotNewsRequests::Order::ByTime, pageNo, pageSize);
    CityServer::post(request, [weak](std::optional<std::string> body) {
        auto page = weak.lock();
        if (!page) return;
        auto posts = HotNewsRequests::readPostPage(body);
        // A failed, unreadable or empty reply leaves the post already on the card.
        if (!posts || posts->posts.empty()) return;
        page->hotModel_ = posts->posts.front();
        page->cardPager_->reloadData();
    });
}

void KQ_MainCenter2ViewController::requestScrollImageData() {
    // Without a stored region the city selection opens in place of the request. viewWillAppear
    // calls this, so coming back without a choice opens it again.
    const std::string pos = platform::UserDefaults::standard().stringForKey("pos").value_or("");
    if (pos.empty()) {
        pushScreen(ScreenOpeners::make(ScreenOpeners::shared().citySelection, "KQ_CitySelectionViewController"), false);
        return;
    }
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    CityServer::post(HeadlineRequests::carouselList(), [weak](std::optional<std::string> body) {
        auto page = weak.lock();
        if (!page) return;
        auto reply = HeadlineRequests::readPage(body);
        // Only the first record counts; "totalPage" does not.
        if (!reply || reply->records.empty()) return;
        // The record can be moved because the reply is local to this callback and not read again.
        page->newsModel_ = std::move(reply->records.front());
        page->cardPager_->reloadData();
    });
}

void KQ_MainCenter2ViewController::praiseHandle() {
    // A post already praised sends nothing, so praise can't be taken back from here.
    if (hotModel_.is_praiseed == "1") return;
    if (!hasPost(hotModel_)) {
        platform::logInfo("home page: no post yet; nothing to praise");
        return;
    }
    // Copied because hotModel_ may be replaced while the request is under way. If post "12" is
    // praised and "13" has arrived by the time of the reply, the comparison below leaves the flag
    // of "13" alone.
    const std::string pkid = *hotModel_.pkid;
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    CityServer::post(HotNewsRequests::praiseSave(pkid), [weak, pkid](std::optional<std::string> body) {
        auto page = weak.lock();
        if (!page || !HotNewsRequests::readSucceeded(body)) return;
        ui::ProgressHUD::showSuccess("点赞成功");
        // The card may show a newer post by now; only the praised one changes.
        if (page->hotModel_.pkid == pkid) page->hotModel_.is_praiseed = "1";
        // Rebuilds the post card, where postCard now picks the picture for the praised state.
        page->cardPager_->reloadData();
    });
}

// --- Comment bar ---

void KQ_MainCenter2ViewController::addCommentBar() {
    // The bar starts with its top at the screen's bottom edge, out of sight, and is moved by the
    // two keyboard handlers.
    const ui::Float W = screenWidth();
    commentView_ = std::make_shared<ui::View>(ui::Rect(0, screenHeight(), W, kCommentBarHeight));
    commentView_->setBackgroundColor(kCommentBarColor);
    addComment_ = std::make_shared<ui::TextView>();
    addComment_->setFrame({14, 10, W - 28, 30});
    addComment_->setFont(ui::Font::systemFont(15));
    addComment_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    addComment_->setReturnKeyType(ui::ReturnKeyType::Done);
    // The placeholder is ordinary text in the field, so the editing callbacks have to swap it in
    // and out, and isEdit_ tells it apart from a real comment.
    addComment_->setText(kCommentPlaceholder);
    addComment_->setTextColor(kPlaceholderColor);
    addComment_->setAccessibilityLabel("评论");
    addComment_->setDelegate(self());
    commentView_->addSubview(addComment_);
    view()->addSubview(commentView_);
}

// Clears the field only when it holds the placeholder; a draft left from earlier editing stays as
// it was.
void KQ_MainCenter2ViewController::textViewDidBeginEditing(ui::TextView& text) {
    if (text.text() == kCommentPlaceholder) {
        text.setText("");
        text.setTextColor(kTypingColor);
    }
}

// Records in isEdit_ whether the user left text behind. sendComment depends on this having run
// before it reads the flag.
void KQ_MainCenter2ViewController::textViewDidEndEditing(ui::TextView& text) {
    if (!text.text().empty()) {
        isEdit_ = true;
        return;
    }
    isEdit_ = false;
    text.setText(kCommentPlaceholder);
    text.setTextColor(kPlaceholderColor);
}

// Return acts as the send key, and refusing the change keeps the line break out of the comment.
// Inserted text counts as Return just when it is a single "\n"; a longer paste that contains one
// is accepted as text.
bool KQ_MainCenter2ViewController::textViewShouldChangeTextInRange(ui::TextView&, ui::Range, const std::string& text) {
    if (text == "\n") {
        sendComment();
        return false;
    }
    return true;
}

void KQ_MainCenter2ViewController::keyboardWillShow(const platform::Notification& note) {
    const auto frame = ui::Keyboard::frameFromUserInfo(note.userInfo);
    // Rounded down to whole points, so 216.5 becomes 216. Without a frame in the notification the
    // height is 0 and the bar rests on the screen's bottom edge.
    const ui::Float height = frame ? std::floor(frame->height()) : 0;
    auto bar = commentView_;
    const ui::Float top = screenHeight() - height - kCommentBarHeight;
    // The block holds the bar itself and not the page, so the animation doesn't depend on the page
    // still being there.
    ui::View::animate(kKeyboardMoveDuration, [bar, top] {
        ui::Rect f = bar->frame();
        f.origin.y = top;
        bar->setFrame(f);
    });
}

void KQ_MainCenter2ViewController::keyboardWillHide(const platform::Notification&) {
    auto bar = commentView_;
    // The same resting place that addCommentBar gives the bar.
    const ui::Float top = screenHeight();
    ui::View::animate(kKeyboardMoveDuration, [bar, top] {
        ui::Rect f = bar->frame();
        f.origin.y = top;
        bar->setFrame(f);
    });
}

void KQ_MainCenter2ViewController::hideKeyboard() {
    // Called before the view is loaded, this does nothing.
    if (isViewLoaded()) view()->endEditing(true);
}

void KQ_MainCenter2ViewController::sendComment() {
    // Comes first because ending the editing runs textViewDidEndEditing, which sets isEdit_ and
    // puts the placeholder into an empty field. An untouched or emptied field thus arrives below
    // with isEdit_ false and isn't sent.
    hideKeyboard();
    const std::string text = addComment_->text();
    if (!HotNewsRequests::isSendableComment(text) || !isEdit_) return;
    if (!hasPost(hotModel_)) {
        platform::logInfo("home page: no post yet; the comment is not sent");
        return;
    }
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    // The comment goes to the post held at this moment; a newer post arriving later doesn't
    // redirect it.
    CityServer::post(HotNewsRequests::commentSave(*hotModel_.pkid, text), [weak](std::optional<std::string> body) {
        auto page = weak.lock();
        // No body at all ends quietly, while a body that doesn't report success shows the error.
        // In both cases the text stays in the field for another try.
        if (!page || !body) return;
        if (HotNewsRequests::readSucceeded(body)) {
            ui::ProgressHUD::showSuccess("评论成功");
            page->addComment_->setText("");
        } else {
            ui::ProgressHUD::showError("评论失败");
        }
    });
}
