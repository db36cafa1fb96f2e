/*
 * Builds the consultation form in code, checks what was entered and sends it as one request. The
 * department is chosen on a pushed list that answers through didSelectDepartment; submit then
 * reads the department record, both text fields and the two switches, and submitted clears the
 * form once the server has accepted it. The button's title doubles as the mark that a department
 * is chosen, so title and department_ have to change together. While the content is edited, the
 * whole view slides up to clear the keyboard.
 */
#include "app/hall/consultation/message_consulting_vc.h"

#include <cmath>

#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/shell/screen_openers.h"
#include "platform/text/text_utils.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/ui/toolbar.h"

namespace {

constexpr ui::Float kBarsHeight = 64;
constexpr ui::Float kFontSize = 16;
constexpr ui::Float kRowFontSize = 14;
constexpr ui::Float kSwitchSide = 20;
constexpr double kShiftDuration = 0.3;
constexpr const char* kServiceNote =
    "服务说明：\n如果您在办事过程中遇到有关法律、政策和程序方面的问题，可在这里咨询。";

// Spaces and tabs off both ends (line breaks stay).
std::string_view trimmed(std::string_view text) {
    // For " ab " first is 1 and last is 2, which gives "ab"; text of nothing but spaces and tabs
    // gives an empty view. The result points into the caller's string, which has to outlive it.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string member(const platform::Value& record, std::string_view key) {
    const platform::Value& value = record[key];
    // A value of another type, such as null or an object, becomes an empty string, so an
    // incomplete department record still yields a field to send.
    return value.isString() || value.isNumber() ? value.stringValue() : std::string();
}

void bordered(ui::View& view) {
    view.layer().setBorderWidth(1);
    view.layer().setBorderColor(MessageConsultingVC::kBorder);
}

std::shared_ptr<ui::Label> rowLabel(ui::Rect frame, const char* text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(kRowFontSize));
    label->setText(text);
    return label;
}

}  // namespace

MessageConsultingVC::MessageConsultingVC() = default;
MessageConsultingVC::~MessageConsultingVC() = default;

void MessageConsultingVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    buildView();
}

void MessageConsultingVC::buildView() {
    const ui::Float W = ui::Screen::main().bounds().width();
    // height_ is read here and not again, so setHeight has to come before the view loads. A
    // 568-point screen with height_ 40 gives 568 - 64 - 40 = 464. The value is kept because the
    // keyboard animations set the same height again.
    viewHeight_ = ui::Screen::main().bounds().height() - kBarsHeight - height_;
    const ui::Float H = viewHeight_;
    auto me = sharedAs<MessageConsultingVC>();
    std::weak_ptr<MessageConsultingVC> weak = me;
    auto root = view();
    root->setFrame(ui::Rect(0, 0, W, H));
    root->setBackgroundColor(kBackground);

    departmentButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    departmentButton_->setFrame(ui::Rect(0, 20, W, 40));
    departmentButton_->setBackgroundColor(ui::Color::white());
    bordered(*departmentButton_);
    departmentButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    departmentButton_->setContentEdgeInsets(ui::EdgeInsets{0, 5, 0, 0});
    departmentButton_->setTitle(std::string(kNoDepartmentTitle), ui::ControlState::Normal);
    departmentButton_->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    // The handlers hold the page weakly: the page owns the button, and a strong capture would keep
    // both alive.
    departmentButton_->addTarget(
        me, [weak] { if (auto page = weak.lock()) page->chooseDepartment(); }, ui::ControlEvents::TouchUpInside);
    root->addSubview(departmentButton_);

    auto titleStrip = std::make_shared<ui::View>(ui::Rect(0, 70, W, 41));
    titleStrip->setBackgroundColor(ui::Color::white());
    bordered(*titleStrip);
    root->addSubview(titleStrip);
    titleField_ = std::make_shared<ui::TextField>(ui::Rect(5, 70, W, 40));
    titleField_->setBorderStyle(ui::TextBorderStyle::None);
    titleField_->setPlaceholder(std::string("标题"));
    titleField_->setFont(ui::Font::systemFont(kFontSize));
    titleField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    titleField_->setReturnKeyType(ui::ReturnKeyType::Done);
    titleField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    root->addSubview(titleField_);

    // The upper rows are placed from the top and the lower ones from H, so this area takes up the
    // difference between screens. It ends at 120 + H - 295 = H - 175, ten points above the
    // publication row at H - 165.
    auto textArea = std::make_shared<ui::View>(ui::Rect(0, 120, W, H - 295));
    bordered(*textArea);
    root->addSubview(textArea);
    // One point lower and two shorter than textArea, so that the white field leaves the top and
    // bottom border lines visible.
    contentField_ = std::make_shared<ui::TextView>(ui::Rect(0, 121, W, H - 297));
    contentField_->setBackgroundColor(ui::Color::white());
    contentField_->setScrollEnabled(true);
    contentField_->setFont(ui::Font::systemFont(kFontSize));
    contentField_->setReturnKeyType(ui::ReturnKeyType::Default);
    contentField_->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);
    contentField_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(me));
    // Return starts a new line in this field, so the keyboard needs its own Done button. The
    // flexible space pushes it to the right edge.
    auto bar = std::make_shared<ui::Toolbar>(ui::Rect(0, 0, W, 30));
    bar->setBarStyle(ui::BarStyle::Default);
    bar->setItems({ui::BarButtonItem::flexibleSpace(),
                   ui::BarButtonItem::withTitle("Done", ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
                       if (auto page = weak.lock()) page->dismissKeyBoard();
                   })});
    contentField_->setInputAccessoryView(bar);
    root->addSubview(contentField_);
    // Added after contentField_ so that it lies above the field's white background;
    // textViewDidChange switches its text.
    placeholder_ = std::make_shared<ui::Label>(ui::Rect(5, 125, W - 40, 30));
    placeholder_->setFont(ui::Font::systemFont(kFontSize));
    placeholder_->setTextColor(ui::Color::withWhite(1, 0.6));  // the light text colour
    placeholder_->setBackgroundColor(ui::Color::clear());
    placeholder_->setText(kContentPlaceholder);
    root->addSubview(placeholder_);

    auto publication = std::make_shared<ui::View>(ui::Rect(0, H - 165, W, 40));
    publication->setBackgroundColor(ui::Color::white());
    root->addSubview(publication);
    root->addSubview(rowLabel(ui::Rect(5, H - 161.5, 80, 30), "是否公开"));
    // makeSwitch adds the button to the view itself. Its 20 points from H - 156.5 and the label's
    // 30 from H - 161.5 share the middle line H - 146.5.
    phoneButton_ = makeSwitch(107, H - 156.5);
    root->addSubview(rowLabel(ui::Rect(W / 2 - 30, H - 161.5, 80, 30), "手机号码"));
    // Ends at 3W/4 - 3, three points before its label.
    gkButton_ = makeSwitch(3 * W / 4 - 23, H - 156.5);
    root->addSubview(rowLabel(ui::Rect(3 * W / 4, H - 161.5, 80, 30), "本次咨询"));

    submitButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    submitButton_->setFrame(ui::Rect(20, H - 120, W - 40, 40));
    submitButton_->layer().setCornerRadius(5);
    submitButton_->setClipsToBounds(true);
    submitButton_->setBackgroundColor(kSubmitColor);
    submitButton_->setTitle(std::string("提  交"), ui::ControlState::Normal);
    submitButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    submitButton_->addTarget(
        me, [weak] { if (auto page = weak.lock()) page->submit(); }, ui::ControlEvents::TouchUpInside);
    root->addSubview(submitButton_);

    auto note = std::make_shared<ui::TextView>(ui::Rect(0, H - 70, W, 60));
    note->setBackgroundColor(ui::Color::white());
    note->setScrollEnabled(false);
    note->setEditable(false);
    note->setUserInteractionEnabled(false);
    note->setText(kServiceNote);
    root->addSubview(note);
}

std::shared_ptr<ui::Button> MessageConsultingVC::makeSwitch(ui::Float x, ui::Float y) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(x, y, kSwitchSide, kSwitchSide));
    // Half the side as corner radius turns the square into a circle.
    button->layer().setCornerRadius(kSwitchSide / 2);
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(ui::Color::lightGray());
    std::weak_ptr<MessageConsultingVC> weak = sharedAs<MessageConsultingVC>();
    // The button stores this handler, so a strong reference to the button in it would be a cycle.
    // The handler needs the button because both switches share switchTapped.
    std::weak_ptr<ui::Button> weakButton = button;
    button->addTarget(
        sharedAs<MessageConsultingVC>(),
        [weak, weakButton] {
            auto page = weak.lock();
            auto tapped = weakButton.lock();
            if (page && tapped) page->switchTapped(*tapped);
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(button);
    return button;
}

// --- Targets ---

void MessageConsultingVC::chooseDepartment() {
    // The choice comes back through didSelectDepartment, and the list gets the page as a weak
    // delegate. Until then nothing changes here, so going back without choosing keeps the earlier
    // department.
    auto list = ScreenOpeners::make(ScreenOpeners::shared().departments, "DepartmentsMainVC", 2, std::string("1"),
                                    std::string("部门列表"),
                                    std::weak_ptr<DepartmentsDelegate>(sharedAs<MessageConsultingVC>()));
    // Without a list screen or a navigation controller the tap has no effect.
    auto navigation = navigationController();
    if (list && navigation) navigation->pushViewController(list, true);
}

void MessageConsultingVC::switchTapped(ui::Button& button) {
    const bool on = !button.isSelected();
    // The colour is just for the eye; submit reads the selected state, so both have to be set
    // together. A new switch is unselected and counts as off.
    button.setBackgroundColor(on ? ui::Color::green() : ui::Color::clear());
    button.setSelected(on);
}

void MessageConsultingVC::dismissKeyBoard() {
    if (contentField_) contentField_->resignFirstResponder();
}

void MessageConsultingVC::submit() {
    // The checks run from top to bottom and stop at the first gap, so the user sees one message at
    // a time. The department is judged by the button's title, not by department_.
    if (departmentButton_->titleForState(ui::ControlState::Normal) == kNoDepartmentTitle) {
        ui::Toast::show("请选择咨询部门", view());
        return;
    }
    const std::string title = titleField_->text();
    const std::string content = contentField_->text();
    // Trimming serves the check alone; the request carries title and content as typed, outer
    // spaces included.
    if (trimmed(title).empty()) {
        ui::Toast::show("请填写标题", view());
        return;
    }
    if (trimmed(content).empty()) {
        ui::Toast::show("请填写内容", view());
        return;
    }
    const std::string telephone = member(department_, "F_LXTEL");
    // The two switches are sent in different forms, the phone one as "1" or "0" and the other as
    // words. department_ was stored whole at the choice because more of it is needed here than the
    // short name on the button.
    const HallFields fields{
        {"F_TITLE", title},
        {"F_ANSWERID", member(department_, "F_UNITNAME")},
        {"F_ANSWERORG", member(department_, "F_DISPLAYNAME")},
        // The department's telephone twice: the server takes the second as
        // the person in charge.
        {"F_ZRRPHONE", telephone},
        {"F_FZRNAME", telephone},
        {"F_TELGK", phoneButton_->isSelected() ? "1" : "0"},
        {"F_SFGK", gkButton_->isSelected() ? "公开" : "不公开"},
        {"F_CONTEXT", content},
    };
    HallExchange::Options options;
    options.view = view();
    // The strong capture keeps the page and its fields alive for submitted while the exchange
    // holds the handler.
    auto me = sharedAs<MessageConsultingVC>();
    HallExchange::send(HallOperations::kConsultAdd, fields, kSubmitAction, options,
                       [me](const HallOutcome& outcome) { me->submitted(outcome); });
}

void MessageConsultingVC::submitted(const HallOutcome& outcome) {
    if (!outcome.succeeded()) return;  // the exchange showed why; everything stays
    ui::Toast::show(kSubmitted, view());
    // Putting the title back is what makes submit ask for a department again; clearing department_
    // alone would let an empty one through. The two switches keep their positions for the next
    // question.
    departmentButton_->setTitle(std::string(kNoDepartmentTitle), ui::ControlState::Normal);
    titleField_->setText("");
    contentField_->setText("");
    department_ = platform::Value();
}

// --- Delegates ---

void MessageConsultingVC::didSelectDepartment(const platform::Value& department) {
    // The record is replaced together with the title, so a second choice leaves nothing of the
    // first.
    department_ = department;
    departmentButton_->setTitle(
        platform::formatWithObjects(kDepartmentTitleFormat, {member(department, "F_SHORTNAME")}),
        ui::ControlState::Normal);
}

bool MessageConsultingVC::textFieldShouldReturn(ui::TextField& field) {
    // Return on the title just closes the keyboard; it neither submits nor moves on to the
    // content.
    field.resignFirstResponder();
    return true;
}

void MessageConsultingVC::textViewDidBeginEditing(ui::TextView& /*view*/) {
    // How far the field's lower edge reaches below the line that stays free above the keyboard.
    // maxY is measured inside the view and the view's own offset is not used, so a call while it
    // is already shifted gives the same result. With the frames from buildView the edge is at H -
    // 176 and H cancels out, leaving keyboard height plus margin minus 176. trunc keeps whole
    // points.
    const ui::Float shift =
        std::trunc(contentField_->frame().maxY() - (view()->frame().height() - kKeyboardHeight - kKeyboardMargin));
    // The field is already clear of the keyboard, and a negative shift would push the view down.
    if (shift <= 0) return;
    const ui::Float W = ui::Screen::main().bounds().width();
    auto root = view();
    // The block takes the view and the numbers by value, so it does not depend on the page itself.
    ui::View::animate(kShiftDuration, [root, shift, W, H = viewHeight_] {
        root->setFrame(ui::Rect(root->frame().minX(), -shift, W, H));
    });
}

void MessageConsultingVC::textViewDidEndEditing(ui::TextView& /*view*/) {
    const ui::Float W = ui::Screen::main().bounds().width();
    auto root = view();
    // Goes to fixed values instead of adding the shift back, so it is also right when beginning to
    // edit moved nothing.
    ui::View::animate(kShiftDuration, [root, W, H = viewHeight_] { root->setFrame(ui::Rect(0, 0, W, H)); });
}

void MessageConsultingVC::textViewDidChange(ui::TextView& view) {
    // Once the user has emptied the field the hint is kEmptiedPlaceholder, not the
    // kContentPlaceholder that buildView set. The label is never hidden, it just gets an empty
    // text.
    placeholder_->setText(view.text().empty() ? kEmptiedPlaceholder : "");
}
