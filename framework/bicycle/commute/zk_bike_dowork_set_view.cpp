/*
 * Builds the commute's settings panel in code: two address fields, two counters with a switch
 * each, and a confirm button. The labels and buttons themselves hold the values being edited; taps
 * change only them, and the confirm button writes them to the local store and then tells the
 * delegate. The address fields take no typing: touching one asks the delegate for a point, and the
 * chosen text comes back through the update methods. Build must have run before any update, since
 * it creates the controls they use.
 */
#include "framework/bicycle/commute/zk_bike_dowork_set_view.h"

#include <atomic>

#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"

namespace {

// Set by every build; read by the owners to place the panel.
std::atomic<double> setViewHeight{0};

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

ui::ImagePtr bundleImage(const char* name) { return ZKSharedLocalObject::getImageFromBundleName("ZKVimbo", 1, name, 2); }

ui::Font font(double size) { return ZKSharedLocalObject::getCustomFontSize(static_cast<float>(size), 0); }

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const char* text, const char* colour, double size,
                                      ui::TextAlignment alignment = ui::TextAlignment::Left) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(std::string(text));
    label->setTextColor(hex(colour));
    label->setFont(font(size));
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(hex("efefef"));
    return view;
}

// The disabled title takes the colour of the border, so a button at its limit looks greyed out.
std::shared_ptr<ui::Button> stepButton(const ui::Rect& frame, const char* title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::System);
    button->setFrame(frame);
    button->setTitle(std::string(title), ui::ControlState::Normal);
    button->setTitleColor(hex("000000"), ui::ControlState::Normal);
    button->setTitleColor(hex("cbcccc"), ui::ControlState::Disabled);
    button->layer().setBorderColor(hex("cbcccc"));
    button->layer().setBorderWidth(1);
    return button;
}

const char* switchImage(bool on) { return on ? "ZKBikeDowork_remindOpen" : "ZKBikeDowork_remindClose"; }

// The number on show is the only copy of the edited count, so stepping and saving both read it
// back from the label.
std::int64_t valueOf(const ui::Label& number) { return zk::leadingInteger(number.text()); }

}  // namespace

// Build runs after construction because it needs a shared pointer to the panel for the targets and
// the text field delegate, which does not exist yet inside the constructor.
std::shared_ptr<ZKBikeDoworkSetView> ZKBikeDoworkSetView::initWithFrame(const ui::Rect& frame) {
    auto panel = std::make_shared<ZKBikeDoworkSetView>(frame);
    panel->build();
    return panel;
}

// Gives 0 until a panel has been built, and afterwards the height of the one built last.
double ZKBikeDoworkSetView::getSetViewHeight() { return setViewHeight.load(); }

// Lays the panel out from top to bottom. The factors w and h scale the design to the screen, while
// W is the panel's real width, so right edges are reckoned from W.
void ZKBikeDoworkSetView::build() {
    const double w = ZKSharedLocalObject::getScaleForViewWidth();
    const double h = ZKSharedLocalObject::getScaleForViewHeight();
    const double W = frame().width();
    setBackgroundColor(ui::Color::white());
    layer().setCornerRadius(5);
    setClipsToBounds(true);
    layer().setBorderColor(hex("48cabc"));
    layer().setBorderWidth(1);

    auto title = makeLabel(ui::Rect(0, 10 * h, W, 22 * h), "设置", "ff9073", 18 * h, ui::TextAlignment::Center);
    title->setAlpha(0.5);
    addSubview(title);
    addSubview(line(ui::Rect(18 * w, 38 * h, W - 36 * w, 1)));
    auto places = makeLabel(ui::Rect(30 * w, 52 * h, W - 60 * w, 14 * h), "常用地址：", "ff9073", 14 * h);
    places->setAlpha(0.5);
    addSubview(places);

    auto homeLabel = makeLabel(ui::Rect(38 * w, 76 * h, 80, 28 * h), "住宅：", "595959", 14 * h);
    // The home label is measured and then cut to its text, so the field can start right after it;
    // the company label takes the same width, which lines up both fields.
    const double l1 = homeLabel->sizeThatFits(ui::Size(80, 28 * h)).width;
    homeLabel->setFrame(ui::Rect(38 * w, 76 * h, l1, 28 * h));
    addSubview(homeLabel);
    auto companyLabel = makeLabel(ui::Rect(38 * w, 118 * h, l1, 28 * h), "公司：", "595959", 14 * h);
    addSubview(companyLabel);
    const auto weakSelf = std::weak_ptr<ui::TextFieldDelegate>(sharedAs<ZKBikeDoworkSetView>());
    // Both fields share this shape and differ in height and tag. With w 1, W 300 and a label width
    // of 42, a field starts at 80, is 186 wide and ends 34 short of the panel's edge.
    const auto makeField = [&](double y, int tag) {
        auto field = std::make_shared<ui::TextField>(ui::Rect(38 * w + l1, y, W - 72 * w - l1, 28 * h));
        field->setPlaceholder(std::string("点击进入选点界面"));
        field->setTag(tag);
        field->setTextColor(hex("595959"));
        field->setTintColor(hex("595959"));
        field->setFont(font(14 * h));
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->layer().setBorderColor(hex("969696"));
        field->layer().setBorderWidth(1);
        field->layer().setCornerRadius(5);
        field->setClipsToBounds(true);
        // Makes this panel hear when editing begins; the tag then tells which of the two fields it
        // was.
        field->setDelegate(weakSelf);
        addSubview(field);
        return field;
    };
    textFiled_home_ = makeField(76 * h, 1);
    textFiled_company_ = makeField(118 * h, 2);

    addSubview(line(ui::Rect(18 * w, 156 * h, W - 36 * w, 1)));
    auto reminders = makeLabel(ui::Rect(30 * w, 180 * h, W - 60 * w, 14 * h), "数量提醒：", "ff9073", 14 * h);
    reminders->setAlpha(0.5);
    addSubview(reminders);
    // Used for measuring only and never added to the panel. Its width serves both counter rows, so
    // their buttons stand in line.
    auto measure = makeLabel(ui::Rect(0, 0, 150, 34 * h), "可借数量：低于 ", "595959", 14 * h);
    const double l2 = measure->sizeThatFits(ui::Size(150, 34 * h)).width;
    // The row's controls are returned through the member references, and the switch starts from
    // the stored setting. The number is not loaded here; it shows 1 until updateBorrowBikeNumber
    // is called.
    buildCounterRow("可借数量：低于 ", 204 * h, l2, label_borrowBikeNumber_, btn_jian_borrow_, btn_jia_borrow_,
                    btn_borrowRemind_, ZKBikeDoworkLocalObject::getBorrowCountRemind(),
                    &ZKBikeDoworkSetView::jianBorrowBtnAction, &ZKBikeDoworkSetView::jiaBorrowBtnAction,
                    &ZKBikeDoworkSetView::borrowSwitchBtnAction);
    // The first row starts at 204 h and is 14 w high, so this start leaves a gap of 10 h. Mixing w
    // and h is deliberate arithmetic here: changing one row's height moves everything below.
    buildCounterRow("可还数量：低于 ", 214 * h + 14 * w, l2, label_returnBikeNumber_, btn_jian_return_,
                    btn_jia_return_, btn_returnRemind_, ZKBikeDoworkLocalObject::getReturnCountRemind(),
                    &ZKBikeDoworkSetView::jianReturnBtnAction, &ZKBikeDoworkSetView::jiaReturnBtnAction,
                    &ZKBikeDoworkSetView::returnSwitchBtnAction);
    addSubview(line(ui::Rect(18 * w, 248 * h + 14 * w, W - 36 * w, 1)));

    auto ok = ui::Button::buttonWithType(ui::ButtonType::System);
    // Half of the width left over on each side centres the button.
    ok->setFrame(ui::Rect((W - 89 * w) / 2, 262 * h + 14 * w, 89 * w, 33 * h));
    ok->setBackgroundColor(ui::Color::clear());
    ok->setTitle(std::string("确认"), ui::ControlState::Normal);
    ok->setTitleColor(hex("ffffff"), ui::ControlState::Normal);
    ok->titleLabel()->setFont(font(18 * h));
    ok->setBackgroundImage(bundleImage("ZKDowork_okBtnIcon"), ui::ControlState::Normal);
    ok->setBackgroundImage(bundleImage("ZKDowork_okBtnIcon_pre"), ui::ControlState::Highlighted);
    ok->addTarget(sharedAs<ZKBikeDoworkSetView>(), [this] { okBtnAction(); }, ui::ControlEvents::TouchUpInside);
    addSubview(ok);
    // The button ends at 295 h + 14 w, so this adds a margin of 16 h under it. It must follow any
    // change to the rows above.
    setViewHeight = 311 * h + 14 * w;
}

// Builds one counter row and hands its controls back through the references. The actions come as
// member pointers, so the borrow and the return row share this code yet change their own controls.
void ZKBikeDoworkSetView::buildCounterRow(const char* title, double y, double labelWidth,
                                          std::shared_ptr<ui::Label>& number, std::shared_ptr<ui::Button>& minus,
                                          std::shared_ptr<ui::Button>& plus, std::shared_ptr<ui::Button>& toggle,
                                          bool on, void (ZKBikeDoworkSetView::*minusAction)(),
                                          void (ZKBikeDoworkSetView::*plusAction)(),
                                          void (ZKBikeDoworkSetView::*switchAction)()) {
    const double w = ZKSharedLocalObject::getScaleForViewWidth();
    const double h = ZKSharedLocalObject::getScaleForViewHeight();
    const double W = frame().width();
    const double x = 38 * w;
    const auto owner = sharedAs<ZKBikeDoworkSetView>();
    addSubview(makeLabel(ui::Rect(x, y, labelWidth, 14 * w), title, "595959", 14 * h));
    // Each piece starts where the last one ends: with w and h 1 and a label width of 100, minus
    // stands at 138, the number at 152, plus at 180 and the unit at 194.
    minus = stepButton(ui::Rect(x + labelWidth, y, 14 * w, 14 * w), "-");
    minus->addTarget(owner, [this, minusAction] { (this->*minusAction)(); }, ui::ControlEvents::TouchUpInside);
    addSubview(minus);
    number = makeLabel(ui::Rect(x + labelWidth + 14 * w, y, 28 * h, 14 * w), "1", "595959", 14 * h,
                       ui::TextAlignment::Center);
    number->layer().setBorderColor(hex("cbcccc"));
    number->layer().setBorderWidth(1);
    addSubview(number);
    plus = stepButton(ui::Rect(x + labelWidth + 14 * w + 28 * h, y, 14 * w, 14 * w), "+");
    plus->addTarget(owner, [this, plusAction] { (this->*plusAction)(); }, ui::ControlEvents::TouchUpInside);
    addSubview(plus);
    addSubview(makeLabel(ui::Rect(x + labelWidth + 28 * w + 28 * h, y, 40 * w, 14 * w), " 辆", "595959", 14 * h));
    toggle = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The switch is taller than the row, 25 w against 14 w, so it is raised by 5 to sit about
    // level with the text.
    toggle->setFrame(ui::Rect(W - 70 * w, y - 5, 40 * w, 25 * w));
    // The selected state is the switch's value while the panel is open; okBtnAction reads it from
    // here.
    toggle->setSelected(on);
    toggle->setImage(bundleImage(switchImage(on)), ui::ControlState::Normal);
    toggle->addTarget(owner, [this, switchAction] { (this->*switchAction)(); }, ui::ControlEvents::TouchUpInside);
    addSubview(toggle);
}

void ZKBikeDoworkSetView::updateHomeAddress(const std::string& text) { textFiled_home_->setText(text); }
void ZKBikeDoworkSetView::updateCompanyAddress(const std::string& text) { textFiled_company_->setText(text); }

// Brings a value into the range from 1 to the bound and sets the buttons to match. With a bound of
// 20, 0 shows 1 with minus off, 7 shows 7 with both on, and 25 shows 20 with plus off.
void ZKBikeDoworkSetView::show(ui::Label& number, ui::Button& minus, ui::Button& plus, std::int64_t value,
                               std::int64_t bound) {
    if (value <= 1) {
        number.setText(std::string("1"));
        minus.setEnabled(false);
        plus.setEnabled(true);
    } else if (value < bound) {
        number.setText(std::to_string(value));
        minus.setEnabled(true);
        plus.setEnabled(true);
    } else {
        number.setText(std::to_string(bound));
        minus.setEnabled(true);
        plus.setEnabled(false);
    }
}

void ZKBikeDoworkSetView::stepDown(ui::Label& number, ui::Button& minus, ui::Button& plus) {
    const auto value = valueOf(number);
    // Checked against the value before the step: going from 2 to 1 switches minus off, and that
    // disabled button is what keeps the count from falling below 1.
    if (value <= 2) minus.setEnabled(false);
    number.setText(std::to_string(value - 1));
    // After a step down there is room above again, even if plus was off at the bound.
    plus.setEnabled(true);
}

void ZKBikeDoworkSetView::stepUp(ui::Label& number, ui::Button& minus, ui::Button& plus, std::int64_t bound) {
    const auto value = valueOf(number);
    // Mirrors stepDown at the upper end: with a bound of 20, the step from 19 to 20 switches plus
    // off.
    if (value + 1 >= bound) plus.setEnabled(false);
    number.setText(std::to_string(value + 1));
    minus.setEnabled(true);
}

void ZKBikeDoworkSetView::flip(ui::Button& toggle) {
    // The state turns first, because the picture is chosen from the new state.
    toggle.setSelected(!toggle.isSelected());
    toggle.setImage(bundleImage(switchImage(toggle.isSelected())), ui::ControlState::Normal);
}

// Meant for loading a stored value: unlike the step actions, it limits whatever number it is
// given.
void ZKBikeDoworkSetView::updateBorrowBikeNumber(std::int64_t value) {
    show(*label_borrowBikeNumber_, *btn_jian_borrow_, *btn_jia_borrow_, value, maxBorrowNumber_);
}
void ZKBikeDoworkSetView::updateReturnBikeNumber(std::int64_t value) {
    show(*label_returnBikeNumber_, *btn_jian_return_, *btn_jia_return_, value, maxReturnNumber_);
}
void ZKBikeDoworkSetView::jianBorrowBtnAction() { stepDown(*label_borrowBikeNumber_, *btn_jian_borrow_, *btn_jia_borrow_); }
void ZKBikeDoworkSetView::jiaBorrowBtnAction() {
    stepUp(*label_borrowBikeNumber_, *btn_jian_borrow_, *btn_jia_borrow_, maxBorrowNumber_);
}
void ZKBikeDoworkSetView::jianReturnBtnAction() { stepDown(*label_returnBikeNumber_, *btn_jian_return_, *btn_jia_return_); }
void ZKBikeDoworkSetView::jiaReturnBtnAction() {
    stepUp(*label_returnBikeNumber_, *btn_jian_return_, *btn_jia_return_, maxReturnNumber_);
}
// Changes the button alone; the setting is written when the panel is confirmed, so leaving without
// confirming changes nothing in the store.
void ZKBikeDoworkSetView::borrowSwitchBtnAction() { flip(*btn_borrowRemind_); }
void ZKBikeDoworkSetView::returnSwitchBtnAction() { flip(*btn_returnRemind_); }

// Writes both thresholds and both switches before the delegate is told, so an owner that reads the
// settings in its callback finds the new ones. The remind watch reads them at each check and needs
// no restart for them.
void ZKBikeDoworkSetView::okBtnAction() {
    ZKBikeDoworkLocalObject::setBikeBorrowCountMin(valueOf(*label_borrowBikeNumber_));
    ZKBikeDoworkLocalObject::setBikeReturnCountMin(valueOf(*label_returnBikeNumber_));
    ZKBikeDoworkLocalObject::setReturnCountRemind(btn_returnRemind_->isSelected());
    ZKBikeDoworkLocalObject::setBorrowCountRemind(btn_borrowRemind_->isSelected());
    if (auto delegate = delegate_.lock()) delegate->ZKBikeDoworkSetView_didOkAction();
}

void ZKBikeDoworkSetView::textFieldDidBeginEditing(ui::TextField& field) {
    // The fields only ask the owner for a point: no keyboard.
    field.resignFirstResponder();
    // The field has given up the focus by now, so no keyboard stays open even when the owner is
    // gone.
    const auto delegate = delegate_.lock();
    if (!delegate) return;
    // Tags 1 and 2 are those given in build, for home and company; another tag asks for nothing.
    if (field.tag() == 1) delegate->ZKBikeDoworkSetView_didSetHomeAddress();
    else if (field.tag() == 2) delegate->ZKBikeDoworkSetView_didSetCompanyAddress();
}
