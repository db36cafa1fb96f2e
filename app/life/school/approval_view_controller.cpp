/*
 * Fills a strip of tiles from the server's child records and keeps tiles_, data_ and addTileX_ in
 * step as children come and go. viewDidLoad builds the views and starts the first load;
 * requestData sends, and finishLoad routes the reply by its action code to firstLoad or
 * addRecords. A tap puts the tile's camera page into the page area, while a long press leads
 * through the alert and a delete request to finishDelete, which drops tile and record and posts
 * what remains. Server callbacks hold the page weakly, so a late reply to a closed page does
 * nothing.
 */
#include "app/life/school/approval_view_controller.h"

#include <algorithm>

#include "app/common/model_text.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/ui_image_view_custom.h"
#include "app/common/user_utils.h"
#include "app/life/school/apply_view_controller.h"
#include "app/life/school/p_apply_view_controller.h"
#include "app/life/school/school_replies.h"
#include "app/life/school/school_server.h"
#include "app/life/school/zvq_school_vc.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/toast.h"

namespace {

constexpr ui::Float kGap = 10;

ui::Rect screenBounds() { return ui::Screen::main().bounds(); }
ui::Float stripHeight() { return screenBounds().height() / 5; }

}  // namespace

ApprovalViewController::ApprovalViewController() = default;

ApprovalViewController::~ApprovalViewController() {
    // The observer was registered with this as its key, so the same key drops it; the callback
    // holds only a weak pointer and does not keep the page alive.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Four tiles and four gaps fill the screen width: at width 320 a tile is 70 wide and one step
// along the strip is 80, a quarter of the screen. The 40 is four times kGap, so the two have to
// change together.
ui::Float ApprovalViewController::tileWidth() { return (screenBounds().width() - 40) / 4; }

// Only x differs between tiles. The y offset centres a height of 85, which is what w + 15 gives on
// a screen 320 wide (70 + 15).
ui::Rect ApprovalViewController::tileFrame(ui::Float x) const {
    const ui::Float w = tileWidth();
    return ui::Rect(x, (stripHeight() - 85) / 2, w, w + 15);
}

void ApprovalViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    userInfo_ = UserUtils::userInfo();
    auto me = sharedAs<ApprovalViewController>();
    // The handlers below end up in views and recognizers that the page itself owns, so they
    // capture a weak pointer; a shared one would form a cycle and keep the page alive.
    std::weak_ptr<ApprovalViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    setTitle(std::string("Pommet"));
    const ui::Rect screen = screenBounds();
    const ui::Float W = screen.width(), H = screen.height();

    strip_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, W, H / 5));
    strip_->setShowsHorizontalScrollIndicator(false);
    strip_->setAlwaysBounceHorizontal(true);
    view()->addSubview(strip_);
    // The strip has the top fifth and this area the rest less 64: at a height of 568 it starts at
    // 113.6 and is 390.4 high, the same height the waiting notice gets below.
    pageArea_ = std::make_shared<ui::View>(ui::Rect(0, H / 5, W, H - H / 5 - 64));
    view()->addSubview(pageArea_);
    waitingNotice_ = std::make_shared<ui::Button>(ui::Rect(0, 0, W, H * 4 / 5 - 64));
    waitingNotice_->setTitle(std::string(kWaitingNotice), ui::ControlState::Normal);
    waitingNotice_->setTitleColor(ui::Color::rgb(224, 224, 224), ui::ControlState::Normal);
    waitingNotice_->setTitleColor(ui::Color::white(), ui::ControlState::Highlighted);
    waitingNotice_->titleLabel()->setFont(ui::Font::systemFont(20));
    pageArea_->addSubview(waitingNotice_);

    // The school list (kept as a child page; shown unless hidden mode).
    schoolList_ = std::make_shared<ZVQ_SchoolVC>();
    schoolList_->setViewController(me);
    schoolList_->setUseAccount(userInfo_.useraccount.value_or(""));
    addChildViewController(schoolList_);
    // currentVC_ names the school list even in hidden mode, where its view is not put in and the
    // waiting notice stays visible. The pointer is weak; schoolList_ does the owning.
    currentVC_ = schoolList_;
    if (!isHide_) showInPageArea(schoolList_);

    auto separator = std::make_shared<ui::View>(ui::Rect(10, H / 5, W - 20, 1));
    separator->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    view()->addSubview(separator);
    marker_ = std::make_shared<ui::View>(ui::Rect(0, H / 5 - 3, tileWidth(), 3));
    marker_->setBackgroundColor(kMarkerColor);
    marker_->setHidden(true);
    strip_->addSubview(marker_);

    // firstLoad uses addTile_, which is built further down, so this call relies on the reply being
    // delivered later and not from inside requestData.
    requestData(kFirstLoadAction);

    // The add tile does not react until the children have come.
    addTile_ = std::make_shared<UIImageViewCustom>(tileFrame(kGap));
    addTile_->titleLable()->setText("添加子女");
    addTile_->imageView()->setImage(ui::Image::named("zvq_user_add.png"));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(me, [weak](ui::GestureRecognizer&) { if (auto page = weak.lock()) page->addChilds(); });
    addTile_->addGestureRecognizer(tap);
    addTile_->setUserInteractionEnabled(false);
    strip_->addSubview(addTile_);
    addTileX_ = kGap;
    setContentWidth();

    // An added child makes the page fetch the whole list again; the refresh action has finishLoad
    // merge it into the strip instead of filling the strip from the start.
    observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        this, ApplyViewController::kAddedNotification, [weak](const platform::Notification&) {
            if (auto page = weak.lock()) page->requestData(kRefreshAction);
        }));
}

void ApprovalViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

// Leaves one tile width free to the right of the add tile: with tiles 70 wide and the add tile at
// 240 the content is 240 + 140 = 380 wide. It reads addTileX_, so callers update that first.
void ApprovalViewController::setContentWidth() {
    strip_->setContentSize(ui::Size(addTileX_ + 2 * tileWidth(), stripHeight()));
}

// Takes the previous page's view out before the new one goes in, so the two do not stack. Asking
// for viewIfLoaded avoids building a view only to remove it. The new page fills the area and
// covers the waiting notice.
void ApprovalViewController::showInPageArea(const std::shared_ptr<ui::ViewController>& page) {
    if (auto previous = currentVC_.lock(); previous && previous != page)
        if (auto shown = previous->viewIfLoaded()) shown->removeFromSuperview();
    auto shown = page->view();
    shown->setFrame(ui::Rect(0, 0, pageArea_->frame().width(), pageArea_->frame().height()));
    pageArea_->addSubview(shown);
    currentVC_ = page;
}

// The action code is captured with the callback, so finishLoad can tell a first load from a
// refresh although both use the same operation and body.
void ApprovalViewController::requestData(int action) {
    ui::ProgressHUD::showHUDAddedTo(view(), true);
    SchoolServer::Body body;
    body.add("userAccount", userInfo_.useraccount.value_or(""));
    std::weak_ptr<ApprovalViewController> weak = sharedAs<ApprovalViewController>();
    SchoolServer::send("home/index", body, action, [weak, action](std::optional<std::string> reply) {
        if (auto page = weak.lock()) page->finishLoad(action, reply);
    });
}

void ApprovalViewController::finishLoad(int action, const std::optional<std::string>& body) {
    // The indicator goes first, so that no early return below leaves it spinning. A missing or
    // unsuccessful reply then leaves strip and records as they were.
    ui::ProgressHUD::hideHUDForView(view(), true);
    if (!body) return;
    SchoolServer::logReply(action, *body);
    const auto reply = SchoolReply::parse(*body);
    if (!reply.succeeded()) return;
    auto records = readChildRecords(reply.data());
    if (action == kFirstLoadAction)
        firstLoad(std::move(records));
    else
        addRecords(std::move(records));
}

// Places tiles from x = 0 in steps of a quarter screen, which equals tileWidth() + kGap, the step
// addRecords uses. Three children at width 320 stand at 0, 80 and 160, and the add tile goes to
// 160 + 70 + 10 = 240.
void ApprovalViewController::firstLoad(std::vector<platform::Value> records) {
    data_.clear();
    // Comes before the empty check, so a user without children can still add the first one; the
    // add tile then keeps its starting x of kGap.
    addTile_->setUserInteractionEnabled(true);
    if (records.empty()) return;
    const ui::Float slot = screenBounds().width() / 4;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto tile = makeChildTile(records[i], slot * static_cast<ui::Float>(i));
        strip_->addSubview(tile);
        tiles_.push_back(tile);
        // The move gives the record away, so it has to follow makeChildTile, which still reads it.
        data_.push_back(std::move(records[i]));
    }
    addTileX_ = tiles_.back()->frame().maxX() + kGap;
    addTile_->setFrame(tileFrame(addTileX_));
    setContentWidth();
}

// Each record the strip lacks gets its tile, in reply order (a second
// notice of the same addition finds nothing new).
void ApprovalViewController::addRecords(std::vector<platform::Value> records) {
    // data_ grows inside the loop, so a pkid that occurs twice in one reply is caught as well.
    // Children absent from the reply keep their tiles; only finishDelete takes tiles away.
    for (auto& record : records) {
        const std::string pkid = modelText(record, "pkid");
        const bool shown = std::any_of(data_.begin(), data_.end(),
                                       [&](const platform::Value& known) { return modelText(known, "pkid") == pkid; });
        if (shown) continue;
        // The new tile gets the place of the add tile, which moves one step on: with the add tile
        // at 240, the child goes to 240 and the add tile to 320.
        auto tile = makeChildTile(record, addTileX_);
        tiles_.push_back(tile);
        data_.push_back(std::move(record));
        addTileX_ += tileWidth() + kGap;
        const ui::Rect target = tileFrame(addTileX_);
        std::weak_ptr<ui::ScrollView> strip = strip_;
        // The child's tile enters the strip only after the add tile has slid off its place, so the
        // two do not overlap. tiles_ and data_ already list it by then.
        ui::View::animate(0.5, [add = addTile_, target] { add->setFrame(target); },
                          [strip, tile](bool) {
                              if (auto shown = strip.lock()) shown->addSubview(tile);
                          });
        setContentWidth();
    }
}

// Builds and wires a tile but leaves adding it to strip_, tiles_ and data_ to the caller. The pkid
// stored in the tile is what finishDelete later matches.
std::shared_ptr<UIImageViewCustom> ApprovalViewController::makeChildTile(const platform::Value& record, ui::Float x) {
    const auto child = ChildDataModel::initWithDictionary(record);
    auto tile = std::make_shared<UIImageViewCustom>(tileFrame(x));
    tile->titleLable()->setText(child.stu_name);
    if (auto picture = child.statePictureName()) tile->imageView()->setImage(ui::Image::named(*picture));
    tile->setPikId(child.pkid);
    // The camera page comes from the classroom camera feature; until it is
    // installed a tap shows nothing new.
    if (const auto& camera = ScreenOpeners::shared().classCamera)
        if (auto page = camera(child.pkid, child.approve_state)) {
            // The page becomes a child controller here, and removeTile has to undo that when the
            // tile goes.
            addChildViewController(page);
            tile->setViewController(page);
        }
    tile->setUserInteractionEnabled(true);
    auto me = sharedAs<ApprovalViewController>();
    std::weak_ptr<ApprovalViewController> weak = me;
    // The tile holds its recognizers and they hold these handlers, so a shared pointer back to the
    // tile would be a cycle.
    std::weak_ptr<UIImageViewCustom> weakTile = tile;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(me, [weak, weakTile](ui::GestureRecognizer&) {
        auto page = weak.lock();
        auto shown = weakTile.lock();
        if (page && shown) page->tranformViewController(shown);
    });
    tile->addGestureRecognizer(tap);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->addTarget(me, [weak, weakTile](ui::GestureRecognizer& recognizer) {
        // A long press reports further states as the finger moves and lifts; reacting to Began
        // alone gives one alert for each press.
        if (recognizer.state() != ui::GestureRecognizerState::Began) return;
        auto page = weak.lock();
        auto shown = weakTile.lock();
        if (page && shown) page->longPressDelete(shown);
    });
    tile->addGestureRecognizer(press);
    return tile;
}

void ApprovalViewController::addChilds() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<P_ApplyViewController>(), true);
}

void ApprovalViewController::tranformViewController(const std::shared_ptr<UIImageViewCustom>& tile) {
    auto camera = tile->viewController();
    // Without a camera page the tap changes nothing, the marker included.
    if (!camera) return;
    // removeTile takes the marker out of the strip after a deletion, so it may have to be put
    // back.
    if (!marker_->superview()) strip_->addSubview(marker_);
    marker_->setHidden(false);
    const ui::Rect frame = tile->frame();
    ui::View::animate(0.2, [marker = marker_, frame] {
        marker->setFrame(ui::Rect(frame.minX(), marker->frame().minY(), frame.width(), 3));
    });
    showInPageArea(camera);
}

// Marks the tile and remembers it until the alert answers, since the delegate call brings only a
// button index. pressedTile_ is weak, so a tile removed in the meantime makes the answer a no-op.
void ApprovalViewController::longPressDelete(const std::shared_ptr<UIImageViewCustom>& tile) {
    const ui::Rect frame = tile->frame();
    if (!marker_->superview()) strip_->addSubview(marker_);
    marker_->setFrame(ui::Rect(frame.minX(), marker_->frame().minY(), frame.width(), 3));
    marker_->setHidden(false);
    pressedTile_ = tile;
    ui::AlertView::create(std::string("确认删除？"), std::nullopt,
                          std::static_pointer_cast<ui::AlertViewDelegate>(sharedAs<ApprovalViewController>()),
                          std::string("取消"), {"确定"})
        ->show();
}

void ApprovalViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 1 is the confirming button; after a cancel the marker stays on the pressed tile.
    if (buttonIndex != 1) return;
    auto tile = pressedTile_.lock();
    if (!tile) return;
    marker_->setHidden(true);
    longPressDeleteRequest(tile->pikId());
}

// The request carries its own child; the tile goes only once the server
// has deleted it.
void ApprovalViewController::longPressDeleteRequest(const std::string& pkid) {
    SchoolServer::Body body;
    body.add("stuId", pkid);
    std::weak_ptr<ApprovalViewController> weak = sharedAs<ApprovalViewController>();
    SchoolServer::send("home/index/deleteChilds", body, kDeleteAction, [weak, pkid](std::optional<std::string> reply) {
        if (auto page = weak.lock()) page->finishDelete(pkid, reply);
    });
}

void ApprovalViewController::finishDelete(const std::string& pkid, const std::optional<std::string>& body) {
    if (body) SchoolServer::logReply(kDeleteAction, *body);
    // No reply and an unsuccessful one share this message and leave before anything is changed.
    if (!body || !SchoolReply::parse(*body).succeeded()) {
        ui::Toast::show(kDeleteFailed, view());
        return;
    }
    // Searches by pkid and not through pressedTile_, which another long press may have changed
    // while the request was running.
    const auto at = std::find_if(tiles_.begin(), tiles_.end(), [&](const auto& tile) { return tile->pikId() == pkid; });
    if (at != tiles_.end()) removeTile(*at);  // a copy: the list changes under it
    std::erase_if(data_, [&](const platform::Value& record) { return modelText(record, "pkid") == pkid; });
    // Built after the erase, so listeners get the remaining records in strip order, or an empty
    // array after the last child.
    platform::Value remaining = platform::Value::array();
    for (const auto& record : data_) remaining.push(record);
    platform::NotificationCenter::defaultCenter().post(kDeletedNotification, remaining);
}

void ApprovalViewController::removeTile(std::shared_ptr<UIImageViewCustom> tile) {
    const auto at = std::find(tiles_.begin(), tiles_.end(), tile);
    if (at == tiles_.end()) return;
    const ui::Float shift = tile->frame().width() + kGap;
    // Copied before the erase, so the deleted tile is in the group and slides along until the
    // completion removes it. With tiles at 0, 80 and 160, deleting the second moves it to 0 and
    // the third to 80.
    std::vector<std::shared_ptr<UIImageViewCustom>> moving(at, tiles_.end());
    tiles_.erase(at);
    if (auto camera = tile->viewController()) {
        if (auto shown = camera->viewIfLoaded()) shown->removeFromSuperview();
        camera->removeFromParentViewController();
        if (currentVC_.lock() == camera || isHide_) currentVC_ = schoolList_;
    }
    // Outside hidden mode a deletion brings back the school list, even when another child's page
    // was open.
    if (!isHide_) showInPageArea(schoolList_);
    // Changed at once and not when the animation ends, so a child added meanwhile is placed by the
    // new layout.
    addTileX_ -= shift;
    const ui::Rect addTarget = tileFrame(addTileX_);
    std::weak_ptr<ApprovalViewController> weak = sharedAs<ApprovalViewController>();
    ui::View::animate(0.5,
                      [moving, shift] {
                          for (const auto& shown : moving) {
                              ui::Rect frame = shown->frame();
                              frame.origin.x -= shift;
                              shown->setFrame(frame);
                          }
                      },
                      [weak, tile, addTarget](bool) {
                          tile->removeFromSuperview();
                          auto page = weak.lock();
                          if (!page) return;
                          page->marker_->removeFromSuperview();
                          // The add tile follows in a second step, once the others have closed up,
                          // and the content width is set again only then.
                          ui::View::animate(0.5, [add = page->addTile_, addTarget] { add->setFrame(addTarget); });
                          page->setContentWidth();
                      });
}
