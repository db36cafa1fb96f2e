#include "app/news/kq_hot_news_view_controller.h"

#include <algorithm>
#include <cmath>

#include "app/common/navigation_item_ex.h"
#include "app/common/pull_refresh.h"
#include "app/common/user_utils.h"
#include "app/news/hot_frame_model.h"
#include "app/news/hot_model.h"
#include "app/news/hot_news_requests.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/ui_manager.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measurer.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }
ui::Float screenHeight() { return ui::Screen::main().bounds().height(); }

std::shared_ptr<HotFrameModel> frameFor(std::shared_ptr<HotModel> model) {
    auto frame = std::make_shared<HotFrameModel>();
    frame->setNewsModel(std::move(model));
    return frame;
}

long long countOf(const std::optional<std::string>& text) {
    try {
        return text && !text->empty() ? std::stoll(*text) : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

KQ_HotNewsViewController::KQ_HotNewsViewController() = default;

void KQ_HotNewsViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initView();
}

void KQ_HotNewsViewController::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    ui::ProgressHUD::dismiss();
}

void KQ_HotNewsViewController::initView() {
    const ui::Float W = screenWidth();
    const ui::Float H = screenHeight();
    auto self = sharedAs<KQ_HotNewsViewController>();
    std::weak_ptr<KQ_HotNewsViewController> weak = self;

    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, view()->bounds().width(), H - 64));
    tableview_->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    tableview_->setTableFooterView(std::make_shared<ui::View>());
    tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableview_->setDelegate(self);
    tableview_->setDataSource(self);
    tableview_->registerCellFactory(kCellIdentifier, [](const std::string& id) { return HotNewsListCell::make(id); });
    view()->addSubview(tableview_);

    addHotNewsButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    addHotNewsButton_->setFrame({0, 0, 44, 44});
    addHotNewsButton_->layer().setCornerRadius(22);
    addHotNewsButton_->setClipsToBounds(true);
    addHotNewsButton_->setBackgroundImage(ui::Image::named("icon_add_baoliao.png"), ui::ControlState::Normal);
    addHotNewsButton_->setAccessibilityLabel("发布爆料");
    addHotNewsButton_->addTarget(self, [weak](ui::Control&) {
        if (auto feed = weak.lock()) feed->didTapAddHotNewsButton();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(addHotNewsButton_);

    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto feed = weak.lock()) feed->back();
    });
    paging_.currentPage = 1;
    sortType_ = 1;
    if (type_ == kEmbedded) {
        addHotNewsButton_->setFrame({W - 54, H - 168, 44, 44});
        tableview_->setFrame({0, 0, W, H - 114});
        pageCount_ = HotNewsRequests::kEmbeddedPageSize;
        addHeader();
    } else {
        // All posts (sortable) and the user's own: a page of their own with a footer.
        if (type_ == kAllPosts) {
            setTitle("爆料");
            UINavigationItemEx::setRightButtonOn(*this, self, [weak] {
                if (auto feed = weak.lock()) feed->didTapNaviSort();
            }, std::string("排序"));
        } else {
            setTitle("我的爆料");
        }
        addHotNewsButton_->setFrame({W - 54, H - 118, 44, 44});
        tableview_->setFrame({0, 0, W, H - 64});
        pageCount_ = HotNewsRequests::kFeedPageSize;
        addHeader();
        addFooter();
    }
    ui::ProgressHUD::show(std::string("加载中..."));
    requestDataFrom(paging_.currentPage, pageCount_, nullptr);
}

void KQ_HotNewsViewController::addHeader() {
    header_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Top, sharedAs<KQ_HotNewsViewController>(),
                             &KQ_HotNewsViewController::pullDown);
}

void KQ_HotNewsViewController::addFooter() {
    footer_ = addPullRefresh(*tableview_, ui::RefreshControlPosition::Bottom, sharedAs<KQ_HotNewsViewController>(),
                             &KQ_HotNewsViewController::pullUp);
    footer_->setHidden(true);
}

// --- Loading ---

void KQ_HotNewsViewController::requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh) {
    const std::uint64_t generation = paging_.begin(page);
    const CityRequest request = type_ == kMyPosts
                                    ? HotNewsRequests::myList(page, number)
                                    : HotNewsRequests::list(static_cast<HotNewsRequests::Order>(sortType_), page, number);
    std::weak_ptr<KQ_HotNewsViewController> weak = sharedAs<KQ_HotNewsViewController>();
    std::weak_ptr<ui::RefreshControl> control = refresh;
    CityServer::post(request, [weak, control, generation, page](std::optional<std::string> body) {
        auto feed = weak.lock();
        if (!feed) return;
        ui::ProgressHUD::dismiss();
        if (auto c = control.lock()) c->endRefreshing();
        // A later load of page 1 replaces this one.
        if (!feed->paging_.isLatest(generation)) return;
        auto reply = HotNewsRequests::readPostPage(body);
        if (!reply) return;
        feed->paging_.arrived(page, reply->totalPage);
        std::vector<std::shared_ptr<HotFrameModel>> rows;
        for (auto& post : reply->posts) rows.push_back(frameFor(std::make_shared<HotModel>(std::move(post))));
        if (page == 1 && feed->arrayList_) feed->arrayList_->clear();
        feed->addRowData(std::move(rows));
        feed->reloadSKListPage();
    });
}

void KQ_HotNewsViewController::addRowData(std::vector<std::shared_ptr<HotFrameModel>> rows) {
    if (!arrayList_) arrayList_.emplace();
    for (auto& row : rows) arrayList_->push_back(std::move(row));
}

void KQ_HotNewsViewController::reloadSKListPage() {
    if (footer_) footer_->setHidden(paging_.showsLastPage());
    tableview_->reloadData();
}

void KQ_HotNewsViewController::pullDown() { requestDataFrom(1, pageCount_, header_); }

void KQ_HotNewsViewController::pullUp() {
    if (const auto next = paging_.nextForPullUp(footer_.get())) requestDataFrom(*next, pageCount_, footer_);
}

void KQ_HotNewsViewController::refreshHotNewsList() { refreshAfterAddNewHotNews(); }

void KQ_HotNewsViewController::refreshAfterAddNewHotNews() { requestDataFrom(1, pageCount_, nullptr); }

// --- Sorting ---

void KQ_HotNewsViewController::didTapNaviSort() {
    auto navigation = navigationController();
    auto item = navigationItem()->rightBarButtonItem();
    auto button = item ? item->customView() : nullptr;
    if (!navigation || !button) return;
    ui::Rect anchor = button->convertRectToView(button->bounds(), navigation->view().get());
    anchor.origin.y += 20;
    std::weak_ptr<KQ_HotNewsViewController> weak = sharedAs<KQ_HotNewsViewController>();
    auto choose = [weak](const char* title) {
        return [weak, title] {
            if (auto feed = weak.lock()) feed->pushMenuItem(title);
        };
    };
    auto& menu = ui::MenuController::shared();
    menu.setMenuItems({{kByTime, choose(kByTime)}, {kByComments, choose(kByComments)}});
    menu.setTargetRect(anchor, navigation->view());
    menu.setArrowDirection(ui::MenuArrowDirection::Up);
    menu.setMenuVisible(true, true);
}

void KQ_HotNewsViewController::pushMenuItem(const std::string& title) {
    if (title == kByTime) sortType_ = 1;
    else if (title == kByComments) sortType_ = 2;
    else return;
    arrayList_.reset();
    tableview_->reloadData();
    requestDataFrom(1, pageCount_, nullptr);
}

// --- Rows ---

std::shared_ptr<HotModel> KQ_HotNewsViewController::recordOf(HotNewsListCell& cell) {
    auto path = tableview_->indexPathForCell(cell);
    if (!path || !arrayList_ || path->row >= static_cast<int>(arrayList_->size())) return nullptr;
    return (*arrayList_)[path->row]->newsModel();
}

std::optional<std::size_t> KQ_HotNewsViewController::rowOf(const std::shared_ptr<HotModel>& model) const {
    if (!model || !arrayList_) return std::nullopt;
    for (std::size_t i = 0; i < arrayList_->size(); ++i)
        if ((*arrayList_)[i]->newsModel() == model) return i;
    return std::nullopt;
}

int KQ_HotNewsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return arrayList_ ? static_cast<int>(arrayList_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> KQ_HotNewsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<HotNewsListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = HotNewsListCell::make(kCellIdentifier);
    cell->setDelegate(sharedAs<KQ_HotNewsViewController>());
    if (!arrayList_ || path.row >= static_cast<int>(arrayList_->size())) return cell;
    auto model = (*arrayList_)[path.row]->newsModel();
    cell->setHotModel(*model);
    if (type_ == kMyPosts) {
        const UserInfo user = UserUtils::userInfo();
        model->user_name = user.username.value_or("");
        model->user_avatar = user.extend3.value_or("");
        model->user_sex = user.sex.value_or("");
        cell->setHotModel(*model);
    }
    const ui::Float W = screenWidth();
    auto badge = cell->contentView()->viewWithTagAs<ui::Label>(kBadgeTag);
    if (!badge) {
        badge = std::make_shared<ui::Label>(ui::Rect(W - 40, 20, 30, 20));
        badge->setFont(ui::Font::systemFont(11));
        badge->setTextAlignment(ui::TextAlignment::Center);
        badge->setTag(kBadgeTag);
        cell->contentView()->addSubview(badge);
    }
    std::optional<ui::Color> colour;
    std::string text;
    if (type_ != kMyPosts && model->hot_news_top == "1") {
        text = "置顶";
        colour = ui::Color::rgb(255, 65, 114);
    } else if (type_ != kMyPosts && model->hot_news_so_hot == "1") {
        text = "热门";
        colour = ui::Color::rgb(255, 164, 0);
    }
    badge->setText(text);
    badge->setTextColor(colour.value_or(ui::Color::clear()));
    badge->layer().setBorderColor(colour.value_or(ui::Color::clear()));
    badge->layer().setBorderWidth(colour ? 1 : 0);
    badge->layer().setCornerRadius(2);
    return cell;
}

ui::Float KQ_HotNewsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (!arrayList_ || path.row >= static_cast<int>(arrayList_->size())) return 0;
    const auto& model = *(*arrayList_)[path.row]->newsModel();
    const ui::Float W = screenWidth();
    const ui::Float measured = ui::TextMeasurer::shared()
                                   .boundingRect(model.hot_news_content.value_or(""), ui::Font::systemFont(12),
                                                 {W - 20, ui::kFloatMax})
                                   .height();
    const ui::Float t = std::min<ui::Float>(measured, 25);
    const std::size_t pictures = model.pictureCount();
    if (pictures == 0) return t + 60 + 45 + 10;
    return t + 60 + 10 + W * (pictures == 1 ? 160 : 95) / 320 + 10 + 45;
}

void KQ_HotNewsViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen, bool shouldWait) {
    if (!screen) return;
    if (type_ == kEmbedded) {
        if (auto manager = UIManager::sharedInstance())
            if (auto slide = manager->getMainSlideVC()) slide->pushViewController(screen, shouldWait);
        return;
    }
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void KQ_HotNewsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    if (!arrayList_ || path.row >= static_cast<int>(arrayList_->size())) return;
    auto model = (*arrayList_)[path.row]->newsModel();
    selected_ = model;
    auto detail = std::make_shared<KQ_HotNewsDetailsViewController>();
    detail->setDelegate(sharedAs<KQ_HotNewsViewController>());
    detail->setNewsModel(model);
    pushScreen(detail, true);
}

void KQ_HotNewsViewController::updateHotNewsModel(const std::shared_ptr<HotModel>& model) {
    auto opened = selected_.lock();
    if (!model || !opened || !rowOf(opened)) return;  // the row is gone by now
    opened->hot_news_comment_count = model->hot_news_comment_count;
    opened->hot_news_praise_count = model->hot_news_praise_count;
    opened->is_praiseed = model->is_praiseed;
    tableview_->reloadData();
}

bool KQ_HotNewsViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return type_ == kMyPosts;
}

void KQ_HotNewsViewController::tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                           const ui::IndexPath& path) {
    table.setEditing(false, true);
    if (style != ui::TableViewCellEditingStyle::Delete || type_ != kMyPosts) return;
    if (!arrayList_ || path.row >= static_cast<int>(arrayList_->size())) return;
    deleteMineHotNews((*arrayList_)[path.row]->newsModel());
}

void KQ_HotNewsViewController::deleteMineHotNews(const std::shared_ptr<HotModel>& model) {
    if (!model) return;
    auto request = HotNewsRequests::deletePost(model->pkid);
    if (!request) return;
    std::weak_ptr<KQ_HotNewsViewController> weak = sharedAs<KQ_HotNewsViewController>();
    std::weak_ptr<HotModel> record = model;
    CityServer::post(*request, [weak, record](std::optional<std::string> body) {
        auto feed = weak.lock();
        if (!feed || !HotNewsRequests::readSucceeded(body)) return;
        auto row = feed->rowOf(record.lock());
        if (!row) return;
        feed->arrayList_->erase(feed->arrayList_->begin() + static_cast<std::ptrdiff_t>(*row));
        feed->tableview_->deleteRows({{0, static_cast<int>(*row)}}, ui::TableViewRowAnimation::Fade);
    });
}

void KQ_HotNewsViewController::didTapAvatarInCell(HotNewsListCell& cell) {
    auto model = recordOf(cell);
    if (!model) return;
    const std::string account = model->user_account.value_or("");
    if (account.empty() || account == UserUtils::userInfo().useraccount.value_or("")) return;
    auto card = ScreenOpeners::make(ScreenOpeners::shared().contactCard, "KQ_ChatInfoViewController", account, true);
    if (card && navigationController()) navigationController()->pushViewController(card, true);
}

void KQ_HotNewsViewController::didTapImageCount(int index, HotNewsListCell& cell) {
    auto model = recordOf(cell);
    browseImages_.clear();
    if (!model) return;
    int start = 0;
    const int count = std::min<int>(static_cast<int>(model->pictureCount()), 3);
    for (int i = 0; i < count; ++i) {
        auto& picture = cell.imageView(i);
        if (!picture->hasLoadedImage(ui::ControlState::Normal)) continue;
        if (i < index) ++start;
        browseImages_.push_back(picture->imageForState(ui::ControlState::Normal));
    }
    if (browseImages_.empty()) return;
    auto browser = std::make_shared<ui::PhotoBrowser>(sharedAs<KQ_HotNewsViewController>());
    browser->loadViewIfNeeded();
    browser->setCurrentPhotoIndex(std::min(start, static_cast<int>(browseImages_.size()) - 1));
    if (navigationController()) navigationController()->pushViewController(browser, true);
}

void KQ_HotNewsViewController::didTapPraiseInCell(HotNewsListCell& cell) {
    auto model = recordOf(cell);
    if (!model || model->is_praiseed == "1" || praising_.count(model.get())) return;
    praising_.insert(model.get());
    std::weak_ptr<KQ_HotNewsViewController> weak = sharedAs<KQ_HotNewsViewController>();
    std::weak_ptr<HotModel> record = model;
    const HotModel* key = model.get();
    CityServer::post(HotNewsRequests::praiseSave(model->pkid.value_or("")), [weak, record, key](std::optional<std::string> body) {
        auto feed = weak.lock();
        if (!feed) return;
        feed->praising_.erase(key);
        auto praised = record.lock();
        if (!HotNewsRequests::readSucceeded(body)) return;
        ui::ProgressHUD::showSuccess("点赞成功");
        auto row = feed->rowOf(praised);
        if (!row) return;  // reloaded meanwhile: that record is gone
        praised->hot_news_praise_count = std::to_string(countOf(praised->hot_news_praise_count) + 1);
        praised->is_praiseed = "1";
        (*feed->arrayList_)[*row] = frameFor(praised);
        feed->tableview_->reloadData();
    });
}

void KQ_HotNewsViewController::didTapAddHotNewsButton() {
    auto composer = std::make_shared<KQ_AddNewHotNewsViewController>();
    composer->setDelegate(sharedAs<KQ_HotNewsViewController>());
    composer->setShouldLocate(true);
    pushScreen(composer, false);
}

// --- Photo browser ---

int KQ_HotNewsViewController::numberOfPhotosInPhotoBrowser(ui::PhotoBrowser&) {
    return static_cast<int>(browseImages_.size());
}

ui::ImagePtr KQ_HotNewsViewController::photoBrowserPhotoAtIndex(ui::PhotoBrowser&, int index) {
    if (index < 0 || index >= static_cast<int>(browseImages_.size())) return nullptr;
    return browseImages_[index];
}
