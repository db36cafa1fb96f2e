/*
 * Builds a three-field search form and decides which page its input opens. viewDidLoad stacks the
 * fields through makeField and wires the button to searchAction, which reads all three texts and
 * pushes either a record page or a result list. Nothing is cleared after a search, so the input is
 * still there on return.
 */
#include "app/hall/tracking/event_query_vc.h"

#include "app/hall/tracking/event_query_detail_vc.h"
#include "app/hall/tracking/query_detail_vc.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

EventQueryVC::EventQueryVC() = default;
EventQueryVC::~EventQueryVC() = default;

// Makes a bordered box with a borderless field inset in it: at W = 320 the box is 280 wide and the
// field runs from 2 to 278, clear of the border. The caller gets the field; the box is kept by the
// view alone.
std::shared_ptr<ui::TextField> EventQueryVC::makeField(ui::Float y, const char* placeholder) {
    const ui::Float W = ui::Screen::main().bounds().width();
    auto box = std::make_shared<ui::View>(ui::Rect(20, y, W - 40, 40));
    box->setClipsToBounds(true);
    box->layer().setBorderWidth(1);
    box->layer().setBorderColor(kBorder);
    auto field = std::make_shared<ui::TextField>(ui::Rect(2, 1, W - 44, 38));
    field->setBorderStyle(ui::TextBorderStyle::None);
    // sharedAs needs an object already owned by a shared pointer, so fields are made in
    // viewDidLoad and not in the constructor.
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(sharedAs<EventQueryVC>()));
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setPlaceholder(std::string(placeholder));
    box->addSubview(field);
    view()->addSubview(box);
    return field;
}

void EventQueryVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    const ui::Float W = ui::Screen::main().bounds().width();
    // The boxes are 40 high but 39 apart, so the first ends at 80 and the second starts at 79. The
    // one-point borders overlap and show as a single line between fields.
    inputField_ = makeField(40, "编号");
    inputField1_ = makeField(79, "企业名称");
    inputField2_ = makeField(118, "申请人姓名");

    auto me = sharedAs<EventQueryVC>();
    std::weak_ptr<EventQueryVC> weak = me;
    searchButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    searchButton_->setFrame(ui::Rect(20, 180, W - 40, 40));
    searchButton_->setBackgroundColor(kTeal);
    searchButton_->layer().setCornerRadius(5);
    searchButton_->setTitle(std::string(kSearchTitle), ui::ControlState::Normal);
    searchButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    searchButton_->addTarget(me, [weak] { if (auto form = weak.lock()) form->searchAction(); },
                             ui::ControlEvents::TouchUpInside);
    view()->addSubview(searchButton_);

    auto hint = std::make_shared<ui::Label>(ui::Rect(10, 230, W - 40, 30));
    hint->setTextAlignment(ui::TextAlignment::Center);
    hint->setFont(ui::Font::systemFont(14));
    hint->setText(std::string(kHint));
    view()->addSubview(hint);
}

void EventQueryVC::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    if (inputField_) inputField_->resignFirstResponder();
}

void EventQueryVC::searchAction() {
    if (!inputField_) return;  // the form is not built yet
    inputField_->resignFirstResponder();
    const std::string& number = inputField_->text();
    const std::string& firm = inputField1_->text();
    const std::string& applicant = inputField2_->text();
    // Only truly empty texts count as missing; a single space in one field is enough to go on.
    if (number.empty() && firm.empty() && applicant.empty()) return;
    // The container's navigation controller when embedded, else our own.
    auto navigation = navigationController();
    if (!navigation && parentViewController()) navigation = parentViewController()->navigationController();
    if (!navigation) return;
    // The number is tested first and returns, so names typed beside it have no effect.
    if (!number.empty()) {
        auto record = std::make_shared<QueryDetailVC>();
        record->setCode(number);  // as typed: spaces are a number too
        navigation->pushViewController(record, true);
        return;
    }
    auto list = std::make_shared<EventQueryDetailVC>();
    // The setter names do not match their content: setSqrname takes the firm and setYwname the
    // applicant. The list's request crosses them again for the server, so both places must change
    // together. A name left blank is passed on as an empty string.
    list->setSqrname(firm);
    list->setYwname(applicant);
    navigation->pushViewController(list, true);
}

// Serves all three fields, as makeField sets this form as the delegate of each; the Done key
// closes the keyboard and starts no search.
bool EventQueryVC::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
