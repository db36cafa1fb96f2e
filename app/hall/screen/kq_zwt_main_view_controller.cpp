/*
 * Puts a picture, a row of four tiles and the message list on top of the common chat screen.
 * viewDidLoad runs the chat's set-up first and then measures the picture, because the tiles, the
 * list and the evaluation button are placed from pictureHeight_. A tile tap goes to but1clk, which
 * pushes a screen or calls sendCheck; the reply comes back through finishLoadData to checked, and
 * the action number tells the two checks apart. The chosen region lives in the stored "pos" and
 * "posName", which the bar button and the evaluation address read back.
 */
#include "app/hall/screen/kq_zwt_main_view_controller.h"

#include "app/chat/kit/message_tool_bar.h"
#include "app/chat/screen/chat_message_rules.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/hall/entry/main_view_item.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/hall_server.h"
#include "app/hall/screen/hall_chat_options.h"
#include "app/hall/screen/hall_region_table.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/store/user_defaults.h"
#include "platform/text/text_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_types.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast.h"
#include "platform/ui/window.h"

namespace {

struct HeadEntry {
    const char* title;
    const char* icon;
    int tag;
};

// The tags are the cases of but1clk, not positions: the fourth tile carries 5, and no tile carries
// 4. initHeadView divides the width by four, so a change in the number of entries needs a change
// there too.
constexpr HeadEntry kEntries[] = {
    {"政务要闻", "zwt_zwyw.png", 1},
    {"政务查询", "zwt_zwcx.png", 2},
    {"网上办事", "zwt_wsbs.png", 3},
    {"办事追踪", "zwt_blzz.png", 5},
};

constexpr const char* kPicture = "zhengwuting_main_icon.png";
constexpr const char* kOverlayPicture = "WZX.png";
constexpr const char* kBarImage = "qnmBar.png";
constexpr const char* kBarShadow = "non.png";

ScreenOpeners& openers() { return ScreenOpeners::shared(); }

// Starts from the settings shared with the consultation page and changes its own copy, so these
// two overrides do not reach that page. The back action captures nothing and works on the screen
// it is given, so the options hold no reference to the hall.
ChatScreenOptions hallOptions() {
    ChatScreenOptions options = HallChatOptions::make();
    // Pops; the message home is not looked for.
    options.back = [](KQ_ChatViewController& screen) {
        if (auto navigation = screen.navigationController()) navigation->popViewController(true);
    };
    // A load rebuilds the rows without keeping the earlier top row in view.
    options.keepsTopRowOnLoad = false;
    return options;
}

}  // namespace

std::shared_ptr<KQ_ZWTMainViewController> KQ_ZWTMainViewController::initWithChatter(const std::string& chatter,
                                                                                   bool isGroup) {
    return std::make_shared<KQ_ZWTMainViewController>(chatter, isGroup);
}

KQ_ZWTMainViewController::KQ_ZWTMainViewController(std::string chatter, bool isGroup)
    : KQ_ChatViewController(std::move(chatter), isGroup, hallOptions()) {}

// A check may still be waiting for its reply when the screen goes; the indicator is then taken
// down at once, without animation.
KQ_ZWTMainViewController::~KQ_ZWTMainViewController() {
    if (indicator_) indicator_->hideAnimated(false);
}

std::shared_ptr<KQ_ZWTMainViewController> KQ_ZWTMainViewController::hall() const {
    return sharedAs<KQ_ZWTMainViewController>();
}

std::optional<std::string> KQ_ZWTMainViewController::getPageName(const ui::ViewController&) const {
    return std::string(kTitle);
}

// --- set-up ---------------------------------------------------------------------------

void KQ_ZWTMainViewController::viewDidLoad() {
    // The chat's set-up: the reactivation category, the messaging delegates
    // (no queue of their own: calls come on the main queue), the four
    // observers, the screen's queue, the bar buttons, the list, the input
    // bar and the first page.
    KQ_ChatViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    const ui::Float W = ui::Screen::main().bounds().width();
    const ui::Float V = root->bounds().height();

    auto picture = ui::Image::named(kPicture);
    const ui::Size size = picture ? picture->size() : ui::Size(0, 0);
    // Scales the picture to the screen width and keeps its proportions: a 750 by 300 image on a
    // width of 375 gives 375 * 300 / 750 = 150. A picture that does not load has width 0; the test
    // avoids the division and gives height 0, so the tiles move up into its place.
    pictureHeight_ = size.width > 0 ? W * size.height / size.width : 0;
    imgView_ = std::make_shared<ui::ImageView>(ui::Rect(0, kPictureTop, W, pictureHeight_));
    imgView_->setImage(picture);
    imgView_->setBackgroundColor(ui::Color::white());
    // The picture lies behind the list, as the tiles do, so that the list can slide over both when
    // the input bar rises.
    root->insertSubviewBelowSubview(imgView_, tableView());

    initHeadView();
    initWv();

    const ui::Float barHeight = MessageToolBar::defaultHeight();
    const ui::Float top = pictureHeight_ + kHeadHeight + kPictureTop;
    // The list fills what is left between the tiles and the input bar at rest: with a view height
    // of 600, a top of 250 and a bar of 50 it is 300 high.
    tableView()->setFrame(ui::Rect(0, top, root->bounds().width(), V - top - barHeight));

    // A tap anywhere on the view ends editing in the input bar.
    std::weak_ptr<KQ_ZWTMainViewController> weak = hall();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
        if (auto screen = weak.lock(); screen && screen->chatToolBar()) screen->chatToolBar()->endEditing(true);
    });
    // Touches still reach the rows, tiles and buttons under the finger; otherwise a recognised tap
    // would cancel them.
    tap->setCancelsTouchesInView(false);
    root->addGestureRecognizer(tap);

    evaluationButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Shares the list's top edge and is added after it, so it floats over the list's upper right
    // corner. At 45 wide, starting 50 from the right, it leaves a margin of 5.
    evaluationButton_->setFrame(ui::Rect(W - 50, top, 45, 45));
    evaluationButton_->setContentMode(ui::ContentMode::ScaleAspectFit);
    evaluationButton_->setBackgroundImage(ui::Image::named("pingjia"), ui::ControlState::Normal);
    evaluationButton_->setAccessibilityLabel("评价");
    evaluationButton_->addAction(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->pingJia();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(evaluationButton_);
}

// Needs pictureHeight_ to be set, since the row starts right under the picture.
void KQ_ZWTMainViewController::initHeadView() {
    const ui::Float W = ui::Screen::main().bounds().width();
    headView_ = std::make_shared<ui::View>(
        ui::Rect(0, pictureHeight_ + kPictureTop, view()->bounds().width(), kHeadHeight));
    headView_->setBackgroundColor(ui::Color::white());
    view()->insertSubviewBelowSubview(headView_, tableView());
    // The 25 is five gaps of 5, one before each tile and one after the last. On a width of 375 a
    // tile is 87.5 wide, the tiles start at 5, 97.5, 190 and 282.5, and the last ends at 370.
    const ui::Float w = (W - 25) / 4;
    std::weak_ptr<KQ_ZWTMainViewController> weak = hall();
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        const auto& entry = kEntries[i];
        auto item = std::make_shared<MainViewItem>(ui::Rect(5 + static_cast<ui::Float>(i) * (5 + w), 5, w, 80));
        item->title()->setText(std::string(entry.title));
        item->title()->setTextColor(ui::Color::black());
        item->logView()->setImage(ui::Image::named(entry.icon));
        item->setTag(entry.tag);
        const int tag = entry.tag;
        item->addAction(
            [weak, tag](ui::Control&) {
                if (auto screen = weak.lock()) screen->but1clk(tag);
            },
            ui::ControlEvents::TouchUpInside);
        headView_->addSubview(item);
        items_.push_back(item);
    }
}

// Covers the screen with half-transparent black and centres a card on it: margins of an eighth at
// the sides and a quarter above and below. It runs once per view load. Without a key window the
// overlay is built but not attached, so nothing appears.
void KQ_ZWTMainViewController::initWv() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.width(), H = screen.height();
    overlay_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, H));
    overlay_->setBackgroundColor(ui::Color::withWhite(0, 0.5));
    overlay_->setAccessibilityLabel("WZX");
    auto card = std::make_shared<ui::ImageView>(ui::Rect(W * 0.125, H * 0.25, W * 0.75, H * 0.5));
    card->setImage(ui::Image::named(kOverlayPicture));
    card->setContentMode(ui::ContentMode::ScaleAspectFit);
    overlay_->addSubview(card);
    // The tap removes the overlay itself: it may outlive the screen.
    std::weak_ptr<ui::View> weak = overlay_;
    overlay_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (r.state() != ui::GestureRecognizerState::Ended) return;
        if (auto overlay = weak.lock()) overlay->removeFromSuperview();
    }));
    // Over the navigation bar and the whole screen, until tapped.
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(overlay_);
}

// The entry for code that wants the overlay gone without a tap. overlay_ keeps its reference
// afterwards, so a set pointer does not mean that the overlay is on screen.
void KQ_ZWTMainViewController::removeWv() {
    if (overlay_) overlay_->removeFromSuperview();
}

// --- appearing ----------------------------------------------------------------------------

void KQ_ZWTMainViewController::styleNavigationBar() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->navigationBar()->setBackgroundImage(ui::Image::named(kBarImage), ui::BarMetrics::Default);
    navigation->navigationBar()->setShadowImage(ui::Image::named(kBarShadow));
}

void KQ_ZWTMainViewController::viewWillAppear(bool animated) {
    // The chat's appearance, which here leaves the conversation unread.
    KQ_ChatViewController::viewWillAppear(animated);
    // Comes after the base class's step, so the hall's images are the last ones set.
    styleNavigationBar();
    // Done at each appearance and not once at load, because the stored region name may have
    // changed while another screen was on top.
    setupBarButtonItem();
}

void KQ_ZWTMainViewController::viewWillDisappear(bool animated) {
    KQ_ChatViewController::viewWillDisappear(animated);
    styleNavigationBar();
}

// Also called after a region is picked. The right button shows the stored region name, or an empty
// title when none is stored, and opens the region chooser.
void KQ_ZWTMainViewController::setupBarButtonItem() {
    setTitle(std::string(kTitle));
    std::weak_ptr<KQ_ZWTMainViewController> weak = hall();
    UINavigationItemEx::setBackButtonOn(*this, hall(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    UINavigationItemEx::setRightButtonOn(
        *this, hall(),
        [weak] {
            if (auto screen = weak.lock()) screen->choseArea();
        },
        platform::UserDefaults::standard().stringForKey("posName").value_or(""));
}

// Refits the list when the input bar changes height. Above kRaisedBarHeight the list starts at 0
// and covers the picture and the tiles; otherwise it starts lower and leaves part of the head in
// view. Its bottom edge lands on V - toHeight in both cases, as top cancels out: with V 600 and a
// raised height of 300 the list runs from 0 to 300, right down to the bar.
void KQ_ZWTMainViewController::didChangeFrameToHeight(ui::Float toHeight) {
    auto list = tableView();
    if (!list) return;
    const ui::Float top = toHeight > kRaisedBarHeight ? 0 : pictureHeight_ + kHeadHeight - toHeight;
    const ui::Float V = view()->bounds().height();
    std::weak_ptr<KQ_ZWTMainViewController> weak = hall();
    ui::View::animate(
        0.3,
        [list, top, V, toHeight] {
            ui::Rect frame = list->frame();
            frame.origin.y = top;
            frame.size.height = V - top - toHeight;
            list->setFrame(frame);
        },
        [weak](bool) {
            // Waits for the animation to finish, because where the bottom lies depends on the
            // list's final height.
            if (auto screen = weak.lock()) screen->scrollViewToBottom(false);
        });
}

// --- head entries and the applicant-data check --------------------------------------------

void KQ_ZWTMainViewController::but1clk(int tag) {
    platform::logInfo("sender.tag==>" + std::to_string(tag));
    auto navigation = navigationController();
    switch (tag) {
    case 1:
        if (auto news = ScreenOpeners::make(openers().governmentNews, "ZhengWuSummaryVC"); news && navigation)
            navigation->pushViewController(news, true);
        return;
    case 2:
        if (auto directory = ScreenOpeners::make(openers().departments, "DepartmentsMainVC", 0, std::string("0"),
                                                 std::string("政务查询"), std::weak_ptr<DepartmentsDelegate>());
            directory && navigation)
            navigation->pushViewController(directory, true);
        return;
    case 3:
        if (auto affairs = ScreenOpeners::make(openers().onlineAffairs, "BanShiMainVC"); affairs && navigation)
            navigation->pushViewController(affairs, true);
        return;
    case 4: sendCheck(kConsultCheckAction); return;
    case 5: sendCheck(kTrackingCheckAction); return;
    default: return;
    }
}

void KQ_ZWTMainViewController::sendCheck(int action) {
    const auto& operation = HallOperations::kUserMatch;
    const HallSession session = HallSession::current();
    HallSession logged = session;
    // The copy is used for the log line alone, so the token stays out of the log; the request
    // further down is filled from the untouched session.
    logged.token.clear();
    // indicator_ holds one indicator. On a second tap before the reply, the earlier one has to be
    // hidden here, or its pointer would be overwritten and it would stay on the view.
    if (indicator_) indicator_->hideAnimated(false);
    indicator_ = ui::ProgressHUD::showHUDAddedTo(view(), true);
    platform::logInfo(platform::formatWithObjects(
        "url-->%@,params--->%@", {HallServer::address(operation.name), HallBody::fill(operation, {}, logged)}));
    // The action travels with the request and comes back in finishLoadData, which lets one
    // operation serve both checks.
    HallServer::send(operation.name, HallBody::fill(operation, {}, session), hall(), action);
}

// Handles the reply in stages: no data shows the no-reply message, a refused request shows the
// server's own text if there is any, and a successful one goes on to checked.
void KQ_ZWTMainViewController::finishLoadData(std::optional<std::string> data, int action) {
    // The pointer is cleared as the indicator is hidden, so neither the destructor nor the next
    // check hides the same one again.
    if (indicator_) std::exchange(indicator_, nullptr)->hideAnimated(true);
    if (!data) {
        ui::Toast::show(HallExchange::kNoReplyMessage, view());
        return;
    }
    if (action != kConsultCheckAction && action != kTrackingCheckAction) return;
    const HallReply reply = HallReply::parse(*data);
    platform::logInfo("action==>" + std::to_string(action) + "  result==>" + reply.root().toJSON());
    if (!reply.succeeded()) {
        const std::string message = reply.dataText();
        if (!message.empty()) ui::Toast::show(message, view());
        return;
    }
    // Only the text "true" counts as existing data. A JSON boolean true, another text or a missing
    // "result" gives false and leads to the form.
    checked(action, reply.data()["result"].isString() && reply.data()["result"].stringValue() == "true");
}

// Picks one of four ways on. With data, tracking pushes the tracking screen and consulting pushes
// the consultation home. Without data both open the same form: tracking pushes it with 2 and a
// reference to the hall, consulting presents it with 1 and an empty reference.
void KQ_ZWTMainViewController::checked(int action, bool exists) {
    auto navigation = navigationController();
    // Only while the hall is what the user sees: a late reply does not push
    // a screen over another page.
    if (!navigation || navigation->topViewController() != self() || presentedViewController()) {
        platform::logInfo("hall: the applicant-data reply came after the hall was left; dropped");
        return;
    }
    if (action == kTrackingCheckAction) {
        // The form gets the hall as a weak pointer, so it does not keep the hall alive.
        auto next = exists ? ScreenOpeners::make(openers().affairTracking, "QueryMainVC")
                           : ScreenOpeners::make(openers().completeUserInfo, "CompleteUserInfo", 2,
                                                 std::string("补全信息"), std::weak_ptr<ui::ViewController>(self()));
        if (next) navigation->pushViewController(next, true);
        return;
    }
    if (exists) {
        if (auto consult = ScreenOpeners::make(openers().consultationHome, "ConsultMainVC"))
            navigation->pushViewController(consult, true);
        return;
    }
    // Presented and not pushed, so it covers the hall from below and the navigation stack stays as
    // it was.
    auto form = ScreenOpeners::make(openers().completeUserInfo, "CompleteUserInfo", 1, std::string("补全信息"),
                                    std::weak_ptr<ui::ViewController>());
    if (!form) return;
    form->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    presentViewController(form, true, [] { platform::logInfo("hall: the applicant-data form is shown"); });
}

// --- region and evaluation ----------------------------------------------------------------

void KQ_ZWTMainViewController::choseArea() {
    // The applicant-data operations send this stored value as "type".
    platform::UserDefaults::standard().setString("type", "type");
    auto chooser = ScreenOpeners::make(openers().citySelection, "KQ_CitySelectionViewController");
    if (auto navigation = navigationController(); navigation && chooser) navigation->pushViewController(chooser, true);
}

// The button index is used directly as the table row, so the sheet's buttons must keep the table's
// order. An index outside the table, or a table that failed to load, leaves the stored region
// alone; the bar buttons are rebuilt in either case.
void KQ_ZWTMainViewController::actionSheetClickedButtonAtIndex(int buttonIndex) {
    if (auto row = HallRegionTable::row(buttonIndex)) {
        auto& defaults = platform::UserDefaults::standard();
        // The code and the name are written together, since the evaluation address reads one and
        // the bar button shows the other.
        defaults.setString("pos", row->code);
        defaults.setString("posName", row->name);
    }
    setupBarButtonItem();
}

std::string KQ_ZWTMainViewController::evaluationAddress() const {
    // The region code is stored as text and passed on as a number, so "123456" becomes 123456 and
    // a leading zero would be dropped.
    const auto region = platform::Value(platform::UserDefaults::standard().stringForKey("pos").value_or("")).integerValue();
    return ChatMessageRules::evaluationAddress(platform::Settings::shared().string("webServerBase"), chatter(),
                                               std::string(), std::string(),
                                               UserUtils::userInfo().useraccount.value_or(""), region);
}

// Builds the address at the moment of the tap, so a region chosen since the screen loaded is
// already in it.
void KQ_ZWTMainViewController::pingJia() {
    auto navigation = navigationController();
    if (!navigation) return;
    // Makes sure the bar is there before the push, so the web page comes up with it even if it was
    // hidden.
    navigation->setNavigationBarHidden(false, false);
    ScreenOpeners::WebModule module;
    module.url = evaluationAddress();
    module.title = "评价";
    platform::logInfo(platform::formatWithObjects("webview=========%@", {module.url}));
    auto page = ScreenOpeners::make(openers().webModule, "WebModlesVC", module);
    if (!page) return;
    // Has to be set before the push, as the navigation controller reads it while pushing.
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
}
