/*
 * Shows a table of recorder channels made from one entry built in the constructor, and starts a
 * RecorderCheck for the row that is tapped. viewDidLoad builds the heading and the table and
 * registers the cell class that the row callback later dequeues. The reply to the class channel
 * request is only logged, so list_ stays as the constructor left it. A selection takes the host
 * and port from the settings and the channel from list_.
 */
#include "app/life/camera/gk_child_camera_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/life/camera/recorder_check.h"
#include "app/life/school/school_replies.h"
#include "app/life/school/school_server.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view_cell.h"

GKChildCameraViewController::GKChildCameraViewController() {
    GKDvrObj fixed;
    fixed.channeldesc = "ssss";
    fixed.channelid = "0";
    fixed.dvr_name = "192";
    fixed.dvrid = "2222";
    list_.push_back(std::move(fixed));
}

GKChildCameraViewController::~GKChildCameraViewController() = default;

void GKChildCameraViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string("Pommet"));
    auto me = sharedAs<GKChildCameraViewController>();
    // Captured weakly so the back handler does not keep the screen alive; once the screen is gone,
    // the handler does nothing.
    std::weak_ptr<GKChildCameraViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->leftButtonClick();
    });
    heading_ = std::make_shared<ui::Label>(ui::Rect(60, 0, 200, 40));
    heading_->setText(std::string(kHeading));
    heading_->setTextAlignment(ui::TextAlignment::Center);
    heading_->setFont(ui::Font::systemFont(24));
    view()->addSubview(heading_);
    const ui::Rect bounds = view()->bounds();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 40, bounds.width(), bounds.height()),
                                                 ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(ui::Color::red());
    // The identifier must equal the one dequeued in the row callback, and the class has to be
    // registered before the table asks for a cell.
    tableView_->registerClass<ui::TableViewCell>("camera");
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);

    SchoolServer::Body body;
    // pkid_ is read once, here, so setPkid has to be called before the view loads for the request
    // to carry the value.
    body.add("stuId", pkid_);
    SchoolServer::send("home/index/getClassChannel", body, 0, [](std::optional<std::string> reply) {
        if (reply) platform::logInfo(SchoolReply::parse(*reply).msg());
    });
}

void GKChildCameraViewController::leftButtonClick() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

int GKChildCameraViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list_.size());
}

std::shared_ptr<ui::TableViewCell> GKChildCameraViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("camera");
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    constexpr int kPictureTag = 102;
    // A reused cell already carries its picture under this tag. The image view is therefore added
    // once per cell, and only its label changes from row to row.
    auto picture = cell->contentView()->viewWithTagAs<ui::ImageView>(kPictureTag);
    if (!picture) {
        const ui::Rect bounds = view()->bounds();
        picture = std::make_shared<ui::ImageView>(ui::Image::named(kRowPicture));
        picture->setTag(kPictureTag);
        // In a view of 320 by 480 the picture is 280 by 160 and ends at 210, inside the row height
        // of 240.
        picture->setFrame(ui::Rect(20, 50, bounds.width() - 40, bounds.height() / 3));
        cell->contentView()->addSubview(picture);
    }
    // The console names the row by its channel's description.
    picture->setAccessibilityLabel(list_.at(static_cast<std::size_t>(indexPath.row)).channeldesc);
    return cell;
}

ui::Float GKChildCameraViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return view()->bounds().height() / 2;
}

void GKChildCameraViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto& settings = platform::Settings::shared();
    // The new check starts before the assignment releases the earlier one. If that was the last
    // reference, the earlier check's destructor removes its wait note and closes a connection it
    // was still checking.
    check_ = RecorderCheck::start(self(), settings.string(kHostSetting), settings.string(kPortSetting),
                                  list_.at(static_cast<std::size_t>(indexPath.row)));
}
