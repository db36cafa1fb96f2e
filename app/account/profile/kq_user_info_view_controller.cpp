/*
 * Shows the signed-in user's record as a two-section table and drives the change of the avatar.
 * One static table of titles and tags builds the cells and picks the editor a tap opens. The page
 * works on a copy of the record held by UserUtils and reads it again at every appearance, which is
 * how an editor's change reaches it. An avatar change goes from action sheet to picker, then to
 * the file upload, whose address requestFinished hands to the profile update; the record is stored
 * once the server accepts.
 */
#include "app/account/profile/kq_user_info_view_controller.h"

#include "app/account/menu_table.h"
#include "app/account/profile/avatar_picker.h"
#include "app/account/profile/id_card_view_controller.h"
#include "app/account/profile/kq_setting_sex_view_controller.h"
#include "app/account/profile/kq_setting_user_info_text_field_view_controller.h"
#include "app/account/profile/kq_setting_user_info_text_view_view_controller.h"
#include "app/account/profile/profile_values.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/shell/screen_openers.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {
constexpr ui::Color kBand = ui::Color::rgb(238, 238, 238);

// The tag is the key of valueFor and of the selection switch and, when positive, the view tag of
// the value label. 0 marks the avatar row, -1 the applicant data row, whose fixed text needs no
// later lookup.
struct Row {
    const char* title;
    int tag;  // 0: no value label
};
// The first section fills four of its seven slots; the rest hold a null title and tag 0, which
// elsewhere means the avatar. tableViewNumberOfRowsInSection must therefore return the filled
// counts, 4 and 7.
constexpr Row kRows[2][7] = {
    {{"头像", 0}, {"昵称", KQ_UserInfoViewController::kNicknameTag}, {"Vimbo号", KQ_UserInfoViewController::kAccountTag},
     {"个性签名", KQ_UserInfoViewController::kSignatureTag}},
    {{"真实姓名", KQ_UserInfoViewController::kTrueNameTag}, {"身份证号", KQ_UserInfoViewController::kIdCardTag},
     {"性别", KQ_UserInfoViewController::kSexTag}, {"手机", KQ_UserInfoViewController::kPhoneTag},
     {"邮箱", KQ_UserInfoViewController::kEmailTag}, {"地址", KQ_UserInfoViewController::kAddressTag},
     {"办事资料", -1}},
};
// The tags refreshed at every appearance (the account number is not).
constexpr int kRefreshedTags[] = {
    KQ_UserInfoViewController::kNicknameTag, KQ_UserInfoViewController::kPhoneTag,
    KQ_UserInfoViewController::kSexTag,      KQ_UserInfoViewController::kTrueNameTag,
    KQ_UserInfoViewController::kEmailTag,    KQ_UserInfoViewController::kAddressTag,
    KQ_UserInfoViewController::kSignatureTag, KQ_UserInfoViewController::kIdCardTag,
};
}  // namespace

// Leaves the transfer manager by plain pointer, since no shared pointer to the page can be made
// once destruction has begun.
KQ_UserInfoViewController::~KQ_UserInfoViewController() { FileTransferManager::removeDelegate(this); }

// A field the record lacks reads as an empty string, as does an unknown tag. New cells and the
// refresh both take their text here, so the identity number is masked in either case.
std::string KQ_UserInfoViewController::valueFor(int tag) const {
    switch (tag) {
        case kNicknameTag: return userInfo_.username.value_or("");
        case kAccountTag: return userInfo_.useraccount.value_or("");
        case kSignatureTag: return userInfo_.usersign.value_or("");
        case kTrueNameTag: return userInfo_.truename.value_or("");
        case kIdCardTag: return maskedIdCard(userInfo_.idcard.value_or(""));
        case kSexTag: return sexText(userInfo_.sex.value_or(""));
        case kPhoneTag: return userInfo_.phone.value_or("");
        case kEmailTag: return userInfo_.email.value_or("");
        case kAddressTag: return userInfo_.useraddr.value_or("");
        case -1: return "完善办事资料";
        default: return "";
    }
}

void KQ_UserInfoViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // loadPortrait reads extend3 from this copy, so the record has to be in place first.
    userInfo_ = UserUtils::userInfo();
    auto me = sharedAs<KQ_UserInfoViewController>();
    std::weak_ptr<KQ_UserInfoViewController> weak = me;

    // In the 70-point avatar row this leaves 5 points above and below and 30 on the right; radius
    // 30 with clipping makes a circle. The view must exist before the table is added, because the
    // avatar cell takes it in.
    portraitImageView_ = std::make_shared<ui::ImageView>(ui::Rect(view()->bounds().width() - 90, 5, 60, 60));
    portraitImageView_->layer().setCornerRadius(30);
    portraitImageView_->setClipsToBounds(true);
    portraitImageView_->setBackgroundColor(ui::Color::rgb(239, 239, 244));
    portraitImageView_->setUserInteractionEnabled(true);
    portraitImageView_->setAccessibilityLabel("头像");
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The recogniser hangs on an image view this page owns, so a strong capture would form a cycle
    // and keep the page alive.
    tap->addTarget(me, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->editPortrait();
    });
    portraitImageView_->addGestureRecognizer(tap);
    loadPortrait();

    setTitle("个人资料");
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    tableview_ = addMenuTable(me, ui::TableViewStyle::Grouped);
}

// Reloading alone would not bring new values, as a cell taken from the reuse queue is returned
// unchanged. So the texts are written into the labels by tag; a label not yet built is skipped and
// gets its text from valueFor when its cell is made.
void KQ_UserInfoViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    userInfo_ = UserUtils::userInfo();
    for (int tag : kRefreshedTags)
        if (auto label = view()->viewWithTagAs<ui::Label>(tag)) label->setText(valueFor(tag));
    if (tableview_) tableview_->reloadData();
}

// The download may outlast the page, so the callback holds the image view weakly and drops the
// picture when the view is gone.
void KQ_UserInfoViewController::loadPortrait() {
    std::weak_ptr<ui::ImageView> weakView = portraitImageView_;
    loadAvatar(userInfo_.extend3.value_or(""), [weakView](ui::ImagePtr image) {
        if (auto imageView = weakView.lock()) imageView->setImage(std::move(image));
    });
}

// --- Table ------------------------------------------------------------------------------

int KQ_UserInfoViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }
int KQ_UserInfoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 4 : 7;
}

std::shared_ptr<ui::TableViewCell> KQ_UserInfoViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Row then section, so row 3 of section 1 is "31". Both indexes are single digits, so no two
    // positions share an identifier and a dequeued cell already has the right labels.
    const std::string identifier = std::to_string(indexPath.row) + std::to_string(indexPath.section);
    if (auto built = tableView.dequeueReusableCellWithIdentifier(identifier)) return built;
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(ui::Color::white());
    const Row& row = kRows[indexPath.section][indexPath.row];
    // These two rows have no editor; the selection switch lets them fall to its default.
    const bool inert = row.tag == kAccountTag || row.tag == kPhoneTag;
    if (inert) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    } else {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    const ui::Float height = indexPath.section == 0 && indexPath.row == 0 ? 70 : 50;
    auto title = std::make_shared<ui::Label>(ui::Rect(15, 0, 90, height));
    title->setFont(ui::Font::systemFont(16));
    title->setTextColor(ui::Color::rgb(73, 73, 73));
    title->setTag(kTitleTag);
    title->setText(row.title);
    cell->contentView()->addSubview(title);
    if (row.tag == 0) {
        // The page keeps one image view throughout, so an avatar picked later shows in the cell
        // without a reload.
        cell->contentView()->addSubview(portraitImageView_);
    } else {
        // Starts where the title ends (15 + 90 = 105) and leaves 30 points on the right: on a
        // 320-point screen it is 185 wide and ends at 290.
        auto value = std::make_shared<ui::Label>(ui::Rect(105, 0, ui::Screen::main().bounds().width() - 135, 50));
        value->setFont(ui::Font::systemFont(14));
        value->setTextColor(ui::Color::rgb(153, 153, 153));
        value->setTextAlignment(ui::TextAlignment::Right);
        if (row.tag > 0) value->setTag(row.tag);
        value->setText(valueFor(row.tag));
        cell->contentView()->addSubview(value);
    }
    return cell;
}

// Has to agree with the title label's height in the cell.
ui::Float KQ_UserInfoViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.section == 0 && indexPath.row == 0 ? 70 : 50;
}
ui::Float KQ_UserInfoViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 15; }
ui::Float KQ_UserInfoViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 0; }
std::shared_ptr<ui::View> KQ_UserInfoViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto band = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 15));
    band->setBackgroundColor(kBand);
    return band;
}

void KQ_UserInfoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    const int tag = kRows[indexPath.section][indexPath.row].tag;
    std::shared_ptr<ui::ViewController> next;
    switch (tag) {
        case 0: editPortrait(); return;
        case kNicknameTag: next = KQ_SettingUserInfoTextFieldViewController::withType(0); break;
        case kSignatureTag: next = KQ_SettingUserInfoTextViewViewController::withType(0); break;
        case kTrueNameTag: next = KQ_SettingUserInfoTextFieldViewController::withType(1); break;
        case kIdCardTag: next = std::make_shared<IDCardViewController>(); break;
        case kSexTag: next = std::make_shared<KQ_SettingSexViewController>(); break;
        case kEmailTag: next = KQ_SettingUserInfoTextFieldViewController::withType(3); break;
        case kAddressTag: next = KQ_SettingUserInfoTextViewViewController::withType(1); break;
        case -1:
            next = ScreenOpeners::make(ScreenOpeners::shared().applicantDataEditor, "ChangViewController",
                                       std::weak_ptr<ui::ViewController>(self()));
            break;
        default: return;  // the account number and the phone
    }
    // A null screen, or a page outside a navigation controller, makes the tap do nothing.
    if (next)
        if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

// --- The avatar road ----------------------------------------------------------------------

void KQ_UserInfoViewController::editPortrait() {
    // The two picture titles are also the keys actionSheetClickedButtonAtIndex compares, so a text
    // changed here must be changed there too.
    auto sheet = ui::ActionSheet::create(std::nullopt, std::static_pointer_cast<ui::ActionSheetDelegate>(
                                                           sharedAs<KQ_UserInfoViewController>()),
                                         "取消", std::nullopt, {"拍照", "从相册中选取"});
    sheet->showInView(view());
}

void KQ_UserInfoViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // Goes by title, not index, so the place of the cancel button does not matter; cancel, or an
    // index without a title, matches neither text and opens nothing.
    const auto title = sheet.buttonTitleAtIndex(buttonIndex).value_or("");
    if (title == "拍照") presentPicker(platform::ImagePickerSource::Camera);
    else if (title == "从相册中选取") presentPicker(platform::ImagePickerSource::PhotoLibrary);
}

// The picker is built at first use and kept for later changes. Its hooks hold the page weakly, as
// the page owns the picker. The cropped hook puts the picture on the page; the chosen hook starts
// the upload, whose result comes back through requestFinished.
void KQ_UserInfoViewController::presentPicker(platform::ImagePickerSource source) {
    if (!avatarPicker_) {
        std::weak_ptr<KQ_UserInfoViewController> weak = sharedAs<KQ_UserInfoViewController>();
        AvatarPicker::Hooks hooks;
        hooks.cropped = [weak](const ui::ImagePtr& image) {
            if (auto self = weak.lock()) self->portraitImageView_->setImage(image);
        };
        hooks.chosen = [weak](const ui::ImagePtr& image) {
            auto self = weak.lock();
            if (!self || !image) return;
            FileTransferManager::fileUpload(image->jpegData(0.1),
                                            std::static_pointer_cast<FileTransferManagerDelegate>(self),
                                            platform::Value());
        };
        avatarPicker_ = AvatarPicker::create(sharedAs<KQ_UserInfoViewController>(), std::move(hooks));
    }
    avatarPicker_->present(source);
}

// At this point the file is uploaded but the profile does not name it yet. Without an address
// there is nothing to store.
void KQ_UserInfoViewController::requestFinished(const platform::Value&, const std::optional<std::string>& fileAddress) {
    if (fileAddress && !fileAddress->empty()) uploadIcon(*fileAddress);
}

void KQ_UserInfoViewController::requestFailed(const platform::Value&, const FileTransferError&) {}

// The path is captured by value, since the reference may end with this call while the answer comes
// later.
void KQ_UserInfoViewController::uploadIcon(const std::string& path) {
    std::weak_ptr<KQ_UserInfoViewController> weak = sharedAs<KQ_UserInfoViewController>();
    sendProfileUpdate(userInfo_.userid.value_or(""), CityAccount::ProfileField::AvatarPath, path,
                      [weak, path](const ProfileUpdateAnswer& answer) {
                          // A refusal leaves both the stored record and the page's copy with the
                          // old path.
                          if (!answer.accepted) return;
                          // The stored record gets the path even when the page has gone.
                          UserInfo record = UserUtils::userInfo();
                          if (auto self = weak.lock()) record = self->userInfo_;
                          record.extend3 = path;
                          UserUtils::setUserInfo(record);
                          if (auto self = weak.lock()) self->userInfo_ = record;
                      });
}
