/*
 * Shows three groups of notification settings, each with its own source. Section 0 only displays
 * whether the system allows notifications, section 1 switches the detail shown in pushes and keeps
 * it in the messaging account, and section 2 switches sound and vibration in the user defaults.
 * For section 1, refreshPushOptions loads the account's values into nickName_ and
 * pushDisplayStyle_, and pushDisplayChanged sends the user's choice back. For section 2, cells
 * read the stored value when built and switchChanged writes it.
 */
#include "app/account/settings/kq_setting_message_view_controller.h"

#include "app/common/screen_categories.h"
#include "app/common/user_utils.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"

namespace {
constexpr ui::Color kBand = ui::Color::rgb(238, 238, 238);
constexpr ui::Color kTitleColour = ui::Color::rgb(73, 73, 73);

// The stored text is inverted from what one might expect: "0" means on. "1", a missing key or any
// other text reads as off, and switchChanged must write the same convention.
bool isOn(const char* key) {
    return platform::UserDefaults::standard().stringForKey(key).value_or("") == "0";
}
}  // namespace

void KQ_SettingMessageViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("新消息提醒");
    auto me = sharedAs<KQ_SettingMessageViewController>();
    tableview_ = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, view()->bounds().width(), ui::Screen::main().bounds().height()), ui::TableViewStyle::Grouped);
    tableview_->setShowsVerticalScrollIndicator(false);
    tableview_->setBackgroundColor(kBand);
    // Created before the table gets its data source, because the cell of section 1 adds this
    // switch and does not make one. As a member it can also be set by the fetched options when no
    // cell shows it yet.
    pushDisplaySwitch_ = makeSwitch();
    std::weak_ptr<KQ_SettingMessageViewController> weak = me;
    // The switch owns this handler, so it must not hold the switch strongly, or neither would be
    // released.
    std::weak_ptr<ui::Switch> weakSwitch = pushDisplaySwitch_;
    pushDisplaySwitch_->addTarget(me, [weak, weakSwitch] {
        auto self = weak.lock();
        auto control = weakSwitch.lock();
        if (self && control) self->pushDisplayChanged(*control);
    }, ui::ControlEvents::ValueChanged);
    tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableview_);
    refreshPushOptions();
}

std::shared_ptr<ui::Switch> KQ_SettingMessageViewController::makeSwitch() {
    // Leaves 10 points free at the right edge and centres the 30 point height in a 44 point row,
    // with 7 above and below.
    return std::make_shared<ui::Switch>(ui::Rect(view()->bounds().width() - 70, 7, 60, 30));
}

void KQ_SettingMessageViewController::refreshPushOptions() {
    std::weak_ptr<KQ_SettingMessageViewController> weak = sharedAs<KQ_SettingMessageViewController>();
    platform::im::Client::shared()->account().fetchPushOptions(
        [weak](const platform::im::PushOptions& options, const platform::im::OptionalError& error) {
            auto self = weak.lock();
            // The screen may be gone when the reply comes. On an error the fields and the switch
            // keep their present values.
            if (!self || error) return;
            self->nickName_ = options.nickname;
            self->pushDisplayStyle_ = options.displayStyle;
            // Each style other than 0 shows as on.
            if (self->pushDisplayStyle_ != 0) self->pushDisplaySwitch_->setOn(true, true);
        });
}

// Updates the two fields from the switch, then sends only if they differ from the account's
// options. If the account has style 0 and no nickname, switching on as user "u" changes both to 1
// and "u" and sends them in one update. Switching off changes the style and leaves nickName_
// alone.
void KQ_SettingMessageViewController::pushDisplayChanged(ui::Switch& sender) {
    if (sender.isOn()) {
        nickName_ = UserUtils::userInfo().username.value_or("");
        pushDisplayStyle_ = 1;
    } else {
        pushDisplayStyle_ = 0;
    }
    auto& account = platform::im::Client::shared()->account();
    // This is a copy; the edits below reach the account only through updatePushOptions.
    auto options = account.pushOptions();
    bool changed = false;
    if (options.displayStyle != pushDisplayStyle_) {
        options.displayStyle = pushDisplayStyle_;
        changed = true;
    }
    // An empty name, such as that of a user record without a username, must not wipe the nickname
    // the account already has.
    if (!nickName_.empty() && nickName_ != options.nickname) {
        options.nickname = nickName_;
        changed = true;
    }
    // Not retried: the switch keeps the user's choice either way.
    if (changed) account.updatePushOptions(options, [](const platform::im::PushOptions&, const platform::im::OptionalError&) {});
}

void KQ_SettingMessageViewController::switchChanged(ui::Switch& sender) {
    // The tag set when the cell was built picks the key; a switch with another tag stores nothing.
    const char* key = sender.tag() == kSoundTag ? kPlaySoundKey : sender.tag() == kVibrationTag ? kPlayVibrationKey : nullptr;
    if (!key) return;
    auto& defaults = platform::UserDefaults::standard();
    // On is written as "0" and off as "1", the form isOn reads: switching sound off stores "1",
    // and the next cell built for it starts off.
    defaults.setString(key, sender.isOn() ? "0" : "1");
    defaults.synchronize();
    platform::logInfo(std::string("Changed value to: ") + (sender.isOn() ? "ON" : "OFF"));
}

// --- Table ------------------------------------------------------------------------------

int KQ_SettingMessageViewController::numberOfSectionsInTableView(ui::TableView&) { return 3; }
int KQ_SettingMessageViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 2 ? 2 : 1;
}

std::shared_ptr<ui::TableViewCell> KQ_SettingMessageViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Row and section together make one identifier per row: "00", "01", "02" and "12". A reused
    // cell therefore already has the right label and switch and is returned as it is. Sharing an
    // identifier between rows would put the wrong switch under a title.
    const std::string identifier = std::to_string(indexPath.row) + std::to_string(indexPath.section);
    if (auto reused = tableView.dequeueReusableCellWithIdentifier(identifier)) return reused;
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, 120, 44));
    label->setFont(ui::Font::systemFont(16));
    label->setTextColor(kTitleColour);
    cell->contentView()->addSubview(label);
    // The same frame as makeSwitch uses, so the state text lines up with the switches below it.
    const ui::Rect right(view()->bounds().width() - 70, 7, 60, 30);
    if (indexPath.section == 0) {
        label->setText("接收新消息通知");
        auto state = std::make_shared<ui::Label>(right);
        state->setText(DeviceResolutions::isAllowedNotification() ? "已开启" : "已关闭");
        state->setFont(ui::Font::systemFont(14));
        state->setTextColor(ui::Color::rgb(153, 153, 153));
        cell->contentView()->addSubview(state);
    } else if (indexPath.section == 1) {
        label->setText("通知消息详细");
        // There is one such switch for the screen, and a view has one parent at a time, so just
        // this row may add it.
        cell->contentView()->addSubview(pushDisplaySwitch_);
    } else {
        const bool sound = indexPath.row == 0;
        label->setText(sound ? "声音" : "振动");
        auto control = makeSwitch();
        control->setTag(sound ? kSoundTag : kVibrationTag);
        // The stored value is set before the handler is attached, so that showing it cannot be
        // taken for a change by the user.
        control->setOn(isOn(sound ? kPlaySoundKey : kPlayVibrationKey));
        std::weak_ptr<KQ_SettingMessageViewController> weak = sharedAs<KQ_SettingMessageViewController>();
        std::weak_ptr<ui::Switch> weakSwitch = control;
        control->addTarget(control, [weak, weakSwitch] {
            auto self = weak.lock();
            auto sender = weakSwitch.lock();
            if (self && sender) self->switchChanged(*sender);
        }, ui::ControlEvents::ValueChanged);
        cell->contentView()->addSubview(control);
    }
    return cell;
}

ui::Float KQ_SettingMessageViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 44; }
// Section 1 needs no band above it, as section 0's 44 point footer already separates the two. The
// sections with 15 points are those for which tableViewViewForHeaderInSection returns a view; keep
// both methods in step.
ui::Float KQ_SettingMessageViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
    return section == 1 ? 0.1 : 15;
}
// Only section 0 has a footer with text; the others get a height near zero, matching the null view
// returned for them below.
ui::Float KQ_SettingMessageViewController::tableViewHeightForFooterInSection(ui::TableView&, int section) {
    return section == 0 ? 44 : 0.1;
}

std::shared_ptr<ui::View> KQ_SettingMessageViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
    if (section == 1) return nullptr;
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 15));
    band->setBackgroundColor(kBand);
    return band;
}

std::shared_ptr<ui::View> KQ_SettingMessageViewController::tableViewViewForFooterInSection(ui::TableView&, int section) {
    if (section != 0) return nullptr;
    auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 44));
    footer->setBackgroundColor(kBand);
    auto text = std::make_shared<ui::Label>(ui::Rect(15, 0, view()->bounds().width() - 30, 44));
    text->setText("请在iPhone的“设置”-“通知”中进行修改。");
    text->setFont(ui::Font::systemFont(14));
    text->setTextColor(ui::Color::gray());
    footer->addSubview(text);
    return footer;
}
