/*
 * Builds a page with a text field, a save button and a tip below them, and hands the typed
 * nickname to the messaging account. Typing only recolours the tip; the field's text is read when
 * the save button is tapped, so no draft is kept elsewhere. The three controls are created when
 * the view loads, and both handlers use them without a null check, so neither may be called before
 * that. The handlers hold the page weakly, because the page owns the controls that hold them.
 */
#include "app/chat/frame/settings/kq_edit_nickname_view_controller.h"

#include "app/common/screen_categories.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/client.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_measurer.h"

namespace {

std::string nickText(std::string_view key) { return platform::localizedString(key); }

}  // namespace

KQ_EditNicknameViewController::KQ_EditNicknameViewController() = default;
KQ_EditNicknameViewController::~KQ_EditNicknameViewController() = default;

void KQ_EditNicknameViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(nickText("setting.editName"));
    view()->setBackgroundColor(ui::Color::white());
    DismissKeyboardCategory::setupForDismissKeyboard(self());
    // Centres the column: a view 320 points wide gives a left edge of (320 - 290) / 2 = 15.
    const ui::Float left = (view()->bounds().size.width - kWidth) / 2;
    std::weak_ptr<KQ_EditNicknameViewController> weak = sharedAs<KQ_EditNicknameViewController>();

    nickTextField_ = std::make_shared<ui::TextField>(ui::Rect(left, 20, kWidth, 40));
    nickTextField_->layer().setCornerRadius(5);
    nickTextField_->layer().setBorderWidth(0.5);
    nickTextField_->layer().setBorderColor(ui::Color::lightGray());
    nickTextField_->setBackgroundColor(ui::Color::white());
    nickTextField_->setFont(ui::Font::systemFont(15));
    nickTextField_->setPlaceholder(nickText("setting.inputName"));
    nickTextField_->setReturnKeyType(ui::ReturnKeyType::Next);
    nickTextField_->setEnablesReturnKeyAutomatically(true);
    nickTextField_->addAction([weak] {
        if (auto me = weak.lock()) me->textFieldDidChange();
    }, ui::ControlEvents::EditingChanged);
    view()->addSubview(nickTextField_);

    // Each control is placed from the bottom edge of the one above, so they must be created in
    // this order: the button starts at 20 + 40 + 10 = 70 and the tip at 70 + 40 + 10 = 120.
    saveButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(left, nickTextField_->frame().maxY() + 10, kWidth, 40));
    saveButton_->setBackgroundColor(kSaveColor);
    saveButton_->setTitle(nickText("setting.saveName"), ui::ControlState::Normal);
    saveButton_->addTarget(sharedAs<KQ_EditNicknameViewController>(), [weak] {
        if (auto me = weak.lock()) me->doSave();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(saveButton_);

    const std::string tip = nickText("setting.edittips");
    const ui::Font font = ui::Font::systemFont(14);
    // Measured with the same font and width that the label gets; if the two differed, the text
    // could be cut off. The large height limit leaves the text free to wrap.
    const ui::Float height =
        ui::TextMeasurer::shared().boundingRect(tip, font, ui::Size(kWidth, 10000)).size.height;
    tipLabel_ = std::make_shared<ui::Label>(ui::Rect(left, saveButton_->frame().maxY() + 10, kWidth, height));
    tipLabel_->setTextAlignment(ui::TextAlignment::Left);
    tipLabel_->setFont(font);
    tipLabel_->setTextColor(ui::Color::lightGray());
    // The division drops the fraction, so a measured height of 51 gives 3 lines.
    tipLabel_->setNumberOfLines(static_cast<int>(height / 14));
    tipLabel_->setText(tip);
    view()->addSubview(tipLabel_);
}

void KQ_EditNicknameViewController::textFieldDidChange() {
    tipLabel_->setTextColor(nickTextField_->text().empty() ? ui::Color::lightGray() : ui::Color::red());
}

void KQ_EditNicknameViewController::doSave() {
    const std::string nickname = nickTextField_->text();
    // Returning here leaves the page open, so the user can still type a name.
    if (nickname.empty()) {
        ui::AlertView::create(nickText("prompt"), nickText("setting.namenotempty"), {}, nickText("ok"))->show();
        return;
    }
    if (auto client = platform::im::Client::shared()) client->account().setPushNickname(nickname, nullptr);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
