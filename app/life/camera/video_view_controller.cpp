/*
 * Lists the camera channels the school server returns and starts a recorder check for the one
 * tapped. viewDidLoad builds either the table or, without approval, a notice. With the table comes
 * a request whose reply passes through finishLoadData into data_, which the table callbacks read
 * by row. A tap copies that row's recorder details into members, and transionView hands them to
 * RecorderCheck, which takes over from there.
 */
#include "app/life/camera/video_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/life/camera/recorder_check.h"
#include "app/life/school/school_server.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toast.h"
#include "platform/value/value.h"

namespace {

// Marks the label inside a cell so that a reused cell can be told from a new one.
constexpr int kLabelTag = 101;

}  // namespace

VideoViewController::VideoViewController() = default;
VideoViewController::~VideoViewController() = default;

void VideoViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    userInfo_ = UserUtils::userInfo();
    auto me = sharedAs<VideoViewController>();
    std::weak_ptr<VideoViewController> weak = me;
    // The handler holds the screen weakly, so the back button does not keep it alive.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    // Emptied before the table exists, so the table starts with no rows until the reply arrives.
    data_.clear();
    initTabView();
}

void VideoViewController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }

void VideoViewController::initTabView() {
    const ui::Rect screen = ui::Screen::main().bounds();
    // Four fifths of the screen height less 64: a height of 800 gives 640 - 64 = 576. The table
    // and the notice share this frame.
    const ui::Rect frame(0, 0, screen.width(), screen.height() * 4 / 5 - 64);
    // The state is compared by its integer value, and only 1 leads to the table and the request.
    // Otherwise tableView_ is not created here, and finishLoadData needs it to reload, so
    // requestData belongs in this branch.
    if (platform::Value(approState_).integerValue() == 1) {
        auto me = sharedAs<VideoViewController>();
        tableView_ = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
        tableView_->setRowHeight(kRowHeight);
        tableView_->setTableFooterView(std::make_shared<ui::View>());
        // The identifier must match the one used for dequeuing, where the cell is used without a
        // null check.
        tableView_->registerClass<ui::TableViewCell>("channel");
        tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        view()->addSubview(tableView_);
        requestData();
        return;
    }
    // No action is attached here; a touch only changes the title from light grey to white.
    waitingButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    waitingButton_->setFrame(frame);
    waitingButton_->setTitle(std::string(kWaitingNotice), ui::ControlState::Normal);
    waitingButton_->titleLabel()->setFont(ui::Font::systemFont(20));
    waitingButton_->setTitleColor(ui::Color::rgb(224, 224, 224), ui::ControlState::Normal);
    waitingButton_->setTitleColor(ui::Color::white(), ui::ControlState::Highlighted);
    view()->addSubview(waitingButton_);
}

// The wait note is not stored: finishLoadData finds it again through the view, so both must use
// the same view.
void VideoViewController::requestData() {
    auto note = ui::ProgressHUD::showHUDAddedTo(view(), true);
    note->setLabelText(std::string(kLoadingNote));
    SchoolServer::Body body;
    body.add("stuId", pikd_);
    std::weak_ptr<VideoViewController> weak = sharedAs<VideoViewController>();
    // The weak pointer lets the screen go while the request runs; a reply that comes after that is
    // ignored.
    SchoolServer::send("home/index/getClassChannel", body, kChannelsAction, [weak](std::optional<std::string> reply) {
        if (auto me = weak.lock()) me->finishLoadData(kChannelsAction, reply);
    });
}

void VideoViewController::finishLoadData(int action, const std::optional<std::string>& body) {
    // Comes first so that the note disappears on every path, including the early returns for a
    // missing or unsuccessful reply, which leave the rows as they were.
    ui::ProgressHUD::hideHUDForView(view(), true);
    if (!body) {
        ui::Toast::show(std::string(SchoolServer::kNoReply), view());
        return;
    }
    SchoolServer::logReply(action, *body);
    const auto reply = SchoolReply::parse(*body);
    if (!reply.succeeded()) return;
    // The old rows go before the action is checked, so a successful reply to another action would
    // empty the table.
    data_.clear();
    if (action == kChannelsAction) data_ = readChannels(reply.data());
    // Row count and cells are both read from data_, so the table has to reload after each change
    // to it.
    tableView_->reloadData();
}

int VideoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(data_.size()); }

std::shared_ptr<ui::TableViewCell> VideoViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("channel");
    auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kLabelTag));
    // A new cell has no tagged label yet, so its views are built once; a reused cell skips this
    // and only gets a new text.
    if (!label) {
        auto picture = std::make_shared<ui::ImageView>(ui::Image::named(kRowPicture));
        picture->setFrame(ui::Rect(10, 25, 40, 30));
        cell->contentView()->addSubview(picture);
        // At a table width of 320 the label is 245 wide and runs from 65 to 310, which leaves 10
        // free on the right.
        label = std::make_shared<ui::Label>(ui::Rect(65, 0, tableView.bounds().width() - 75, kRowHeight));
        label->setTag(kLabelTag);
        cell->contentView()->addSubview(label);
        auto selected = std::make_shared<ui::View>();
        selected->setBackgroundColor(ui::Color::rgb(237, 237, 237));
        cell->setSelectedBackgroundView(selected);
    }
    // Set on every call, since a reused cell still shows the name of its former row. at() throws
    // for a row outside data_.
    label->setText(data_.at(static_cast<std::size_t>(indexPath.row)).channel_name);
    return cell;
}

ui::Float VideoViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void VideoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A reference into data_, valid only until the list is next replaced, so the values needed
    // later are copied into members.
    const auto& channel = data_.at(static_cast<std::size_t>(indexPath.row));
    dvr_name_ = channel.equip_name;
    dvrid_ = channel.equip_no;
    equip_ip_ = channel.equip_ip;
    server_port_ = channel.server_port;
    channelid_ = channel.channel_num;
    tableView.deselectRow(indexPath, true);
    // Has to follow the assignments above, because transionView takes its input from those
    // members.
    transionView();
}

void VideoViewController::transionView() {
    GKDvrObj dvr;
    dvr.dvr_name = dvr_name_;
    dvr.dvrid = dvrid_;
    dvr.channelid = channelid_;
    // The socket's callbacks hold the check weakly, so check_ keeps it alive while it waits for an
    // answer. A further tap replaces the pointer and drops this hold on the earlier check.
    check_ = RecorderCheck::start(self(), equip_ip_, server_port_, std::move(dvr));
}
