/*
 * Edits the user's signature or address in a text box with a live character counter. stvtype_
 * selects the record member, the title and the server field; 1 means the address and any other
 * value the signature, so it must be set before the view loads. Each change to the text refreshes
 * the counter, and save passes the text on whatever the counter says.
 */
#include "app/account/profile/kq_setting_user_info_text_view_view_controller.h"

#include "app/common/user_utils.h"
#include "platform/text/utf16.h"
#include "platform/ui/label.h"

namespace {
// The one place that maps the type to a record member, so that loading and saving use the same
// one.
std::optional<std::string> UserInfo::*memberOf(int type) { return type == 1 ? &UserInfo::useraddr : &UserInfo::usersign; }
}  // namespace

std::shared_ptr<KQ_SettingUserInfoTextViewViewController> KQ_SettingUserInfoTextViewViewController::withType(int type) {
    auto editor = std::make_shared<KQ_SettingUserInfoTextViewViewController>();
    editor->setStvtype(type);
    return editor;
}

void KQ_SettingUserInfoTextViewViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::white());
    // Created before the base class's viewDidLoad, because rowContent returns it for the form's
    // row.
    textview_ = std::make_shared<ui::TextView>(ui::Rect(10, 0, view()->bounds().width() - 30, 100));
    textview_->setFont(ui::Font::systemFont(16));
    textview_->setBackgroundColor(ui::Color::clear());
    textview_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    textview_->setText((UserUtils::userInfo().*memberOf(stvtype_)).value_or(""));
    textview_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(sharedAs<KQ_SettingUserInfoTextViewViewController>()));
    ProfileEditor::viewDidLoad();
    setTitle(stvtype_ == 1 ? "地址" : "个性签名");
    wordCount_ = std::make_shared<ui::Label>(ui::Rect(0, 113, view()->bounds().width() - 20, 20));
    wordCount_->setFont(ui::Font::boldSystemFont(16));
    wordCount_->setTextAlignment(ui::TextAlignment::Right);
    wordCount_->setTextColor(kCounterColour);
    wordCount_->setText("0 / 40");
    // Added after the base class's setup, which places the label above views added to this view
    // earlier.
    view()->addSubview(wordCount_);
}

void KQ_SettingUserInfoTextViewViewController::viewDidAppear(bool animated) {
    ProfileEditor::viewDidAppear(animated);
    // The keyboard is raised once the screen has appeared, not while it is still loading.
    textview_->becomeFirstResponder();
}

std::shared_ptr<ui::View> KQ_SettingUserInfoTextViewViewController::rowContent(int) { return textview_; }

bool KQ_SettingUserInfoTextViewViewController::textViewShouldChangeTextInRange(ui::TextView&, ui::Range,
                                                                              const std::string& text) {
    // Refuses a replacement that is exactly one line break, as the Return key sends. A deletion
    // arrives as empty text and passes.
    return text != "\n";
}

void KQ_SettingUserInfoTextViewViewController::textViewDidChange(ui::TextView& view) {
    // Counts UTF-16 units and not bytes: "地址" is 2 although it takes 6 bytes in UTF-8, and an
    // emoji outside the basic plane counts as 2.
    const std::size_t length = platform::utf16Length(view.text());
    wordCount_->setText(std::to_string(length) + " / 40");
    // At 40 the counter is still grey and at 41 it turns red. The colour is set on each change, so
    // deleting back to 40 restores the grey.
    wordCount_->setTextColor(length > kCounterLimit ? ui::Color::red() : kCounterColour);
}

void KQ_SettingUserInfoTextViewViewController::save() {
    // Puts the keyboard away first, so it is not left over the screen while the save runs.
    clickHideKeyborad();
    saveField(stvtype_ == 1 ? CityAccount::ProfileField::Address : CityAccount::ProfileField::Signature,
              memberOf(stvtype_), textview_->text());
}
