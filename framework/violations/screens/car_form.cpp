/*
 * Builds the car form once, then rearranges it as the plate changes. Typing normalises and cuts
 * the plate, then either applies the conditions already held for its city prefix or starts a
 * lookup and hides the number rows until the answer is in. The subclass does the lookup and
 * reports back through lookupFinished, which decides whether the answer still matters. Hidden rows
 * are taken out of the view but kept as objects, so their text survives. buildForm has to run
 * before any layout call, since the layout uses its rows without null checks.
 */
#include "framework/violations/screens/car_form.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/violations/screens/screen_style.h"
#include "platform/text/utf16.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"

namespace {

// Province, city letter and up to five more characters, the longest text isPlate accepts. Counted
// in UTF-16 units, not bytes.
constexpr std::size_t kPlateLength = 7;

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const char* text, const char* colour, double size) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(hex(colour));
    label->setFont(ui::Font::systemFont(size));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    return label;
}

// Changes only the y position; x, width and height stay as buildForm set them.
void show(ui::View& parent, const std::shared_ptr<ui::View>& view, double y) {
    ui::Rect frame = view->frame();
    view->setFrame(ui::Rect(frame.minX(), y, frame.width(), frame.height()));
    parent.addSubview(view);
}

}  // namespace

void ZKCarFormBase::buildForm(double top) {
    view()->setBackgroundColor(hex(zk::violations::kBackground));
    sW_ = olderLook_ ? ZKOldSharedInterface::getScaleForViewWidth() : ZKSharedLocalObject::getScaleForViewWidth();
    sH_ = olderLook_ ? ZKOldSharedInterface::getScaleForViewHeight() : ZKSharedLocalObject::getScaleForViewHeight();
    const double width = view()->bounds().width();
    // These sizes have to be set before the first makeRow call, which reads them.
    rowHeight_ = 40 * sH_;
    rowGap_ = 10 * sH_;
    buttonHeight_ = 40 * sH_;
    margin_ = 16 * sW_;
    titleWidth_ = 72 * sW_;
    fieldInset_ = 10 * sW_;
    rowWidth_ = width - 2 * margin_;
    contentY_ = top;

    view()->addSubview(makeLabel(ui::Rect(0, contentY_, width, 38 * sH_), texts_.topLine, "595959", 18));
    contentY_ += 38 * sH_;
    auto plateRow = makeRow("车牌号", kPlateTag, "请输入车牌号码", plateField_, contentY_);
    plateField_->addTarget(sharedAs<ZKCarFormBase>(), [this] { textFieldChangeText(); },
                           ui::ControlEvents::EditingChanged);
    view()->addSubview(plateRow);
    // From here contentY_ stays fixed as the top of the part that changes. With `top` 0 and a
    // height scale of 1 it is 38 + 40 + 10 = 88.
    contentY_ += rowHeight_ + rowGap_;
    // Both number rows are made at the same y and not added to the view; updateFinishBtnFrame
    // places them when a city asks for them.
    cjhRow_ = makeRow("车架号", kCjhTag, "请输入全部车架号", cjhField_, contentY_);
    engineRow_ = makeRow("发动机号", kEngineTag, "请输入全部发动机号", engineField_, contentY_);

    auto help = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The y of 0 is a placeholder until the link is first shown.
    help->setFrame(ui::Rect(width - 108 - 2 * margin_, 0, 108, 12));
    help->setTitle(std::string("在哪里找到车架号？"), ui::ControlState::Normal);
    help->setTitleColor(hex("595959"), ui::ControlState::Normal);
    help->titleLabel()->setFont(ui::Font::systemFont(12));
    auto underline = std::make_shared<ui::View>(ui::Rect(0, 11, 108, 1));
    underline->setBackgroundColor(hex("595959"));
    help->addSubview(underline);
    help->addTarget(sharedAs<ZKCarFormBase>(), [this] { findCJHBtnAction(); }, ui::ControlEvents::TouchUpInside);
    helpLink_ = help;

    // No action is attached here; the subclass adds its own target after buildForm.
    finishButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    finishButton_->setFrame(ui::Rect(margin_, contentY_, rowWidth_, buttonHeight_));
    finishButton_->setBackgroundImage(image(texts_.buttonImage), ui::ControlState::Normal);
    finishButton_->setBackgroundImage(image(texts_.buttonImageHighlighted), ui::ControlState::Highlighted);
    finishButton_->setTitle(std::string(texts_.button), ui::ControlState::Normal);
    finishButton_->setTitleColor(hex("ffffff"), ui::ControlState::Normal);
    finishButton_->titleLabel()->setFont(ui::Font::systemFont(16));
    view()->addSubview(finishButton_);

    privacyNote_ = makeLabel(ui::Rect(margin_, contentY_, rowWidth_, 10),
                             "以上车辆信息仅用于违章查询，我们将严格保密，请您放心填写。", "595959", 10);
    privacyNote_->setNumberOfLines(0);
    privacyNote_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    view()->addSubview(privacyNote_);
}

ui::ImagePtr ZKCarFormBase::image(const char* name) const {
    return olderLook_ ? ZKOldSharedInterface::getBundleImage(name) : zk::violations::frameworkImage(name);
}

// Hands the new text field back through `field`, so the caller's member is set once this returns.
// The row itself is not added to any view here.
std::shared_ptr<ui::View> ZKCarFormBase::makeRow(const char* title, int tag, const char* placeholder,
                                                 std::shared_ptr<ui::TextField>& field, double y) {
    auto row = std::make_shared<ui::View>(ui::Rect(margin_, y, rowWidth_, rowHeight_));
    row->setBackgroundColor(hex("ffffff"));
    row->layer().setCornerRadius(5);
    row->setClipsToBounds(true);
    row->addSubview(makeLabel(ui::Rect(0, 0, titleWidth_, rowHeight_), title, "595959", 14));
    auto separator = std::make_shared<ui::View>(ui::Rect(titleWidth_, 0, 1, rowHeight_));
    separator->setBackgroundColor(hex("f0efef"));
    row->addSubview(separator);
    // The field ends where the "必填" mark begins. With a row of 288 and a width scale of 1 it
    // starts at 82 and is 288 - 72 - 20 - 28 = 168 wide, ending at 250, the mark's x.
    field = std::make_shared<ui::TextField>(
        ui::Rect(titleWidth_ + fieldInset_, 0, rowWidth_ - titleWidth_ - 2 * fieldInset_ - 28, rowHeight_));
    field->setTag(tag);
    field->setPlaceholder(std::string(placeholder));
    field->setTextAlignment(ui::TextAlignment::Left);
    field->setTextColor(hex("595959"));
    field->setTintColor(hex("595959"));
    field->setFont(ui::Font::systemFont(14));
    field->setClearButtonMode(ui::TextFieldViewMode::Always);
    // Weak, because the form owns the field and a strong reference back would keep both alive.
    field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(sharedAs<ZKCarFormBase>()));
    row->addSubview(field);
    auto mark = makeLabel(ui::Rect(rowWidth_ - fieldInset_ - 28, 0, 28, rowHeight_), "必填", "ff4500", 14);
    row->addSubview(mark);
    return row;
}

// A row counts as shown while it has a superview. Before buildForm there is no row and the answer
// is false.
bool ZKCarFormBase::showsCjhRow() const { return cjhRow_ && cjhRow_->superview(); }
bool ZKCarFormBase::showsEngineRow() const { return engineRow_ && engineRow_->superview(); }
bool ZKCarFormBase::showsNote() const { return noteLabel_ && noteLabel_->superview(); }

std::string ZKCarFormBase::plateText() const { return plateField_ ? plateField_->text() : std::string(); }

std::optional<zk::plate::Prefix> ZKCarFormBase::currentPrefix() const { return zk::plate::prefixOf(plateText()); }

// The number fields are not rewritten while typing, unlike the plate, so their text is normalised
// when it is read.
std::string ZKCarFormBase::numberText(const ui::TextField& field) { return zk::plate::normalised(field.text()); }

bool ZKCarFormBase::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void ZKCarFormBase::textFieldDidBeginEditing(ui::TextField& field) {
    if (field.tag() == 1) view()->endEditing(true);
}

void ZKCarFormBase::textFieldChangeText() {
    const std::string typed = plateField_->text();
    std::string normal = zk::plate::normalised(typed);
    // Cut after normalising, so dropped blanks don't use up the seven places: "浙a 1234567" becomes
    // "浙A1234567" and then "浙A12345". The cut is found as a UTF-8 offset so that it never splits a
    // character.
    if (platform::utf16Length(normal) > kPlateLength)
        normal = normal.substr(0, platform::utf8OffsetOfUtf16Index(normal, kPlateLength));
    if (normal != typed) plateField_->setText(normal);
    // Fewer than two characters can't hold a city prefix, so the number rows go away without a
    // lookup.
    if (platform::utf16Length(normal) < 2) return updateFinishBtnFrame(false, 1);
    const auto prefix = zk::plate::prefixOf(normal);
    // Typing on after the prefix lands here with each key, so the rows stay in place and no
    // further request is made.
    if (holdsConditionFor(prefix)) return applyCondition();
    // The rows of the former prefix are hidden while the lookup runs. An answer has to arrive
    // later on the main thread, otherwise the hiding below would undo its layout.
    if (prefix) lookUp(*prefix);
    updateFinishBtnFrame(false, 1);
}

void ZKCarFormBase::lookUp(const zk::plate::Prefix& prefix) {
    // The insert fails when this prefix is already being looked up, so repeated keystrokes or
    // button taps start one lookup, not several.
    if (!running_.insert(prefix.joined()).second) return;
    startLookup(prefix);
}

bool ZKCarFormBase::lookupFinished(const zk::plate::Prefix& prefix) {
    // Erased even when the answer is then refused, otherwise this prefix could never be looked up
    // again.
    running_.erase(prefix.joined());
    // Going from 浙A to 浙B while 浙A's lookup runs makes its answer stale, and it is dropped. An
    // emptied plate has no prefix and refuses every answer.
    if (currentPrefix() != prefix) return false;
    conditionPrefix_ = prefix;
    return true;
}

// A count of "6" gives "请输入后6位车架号", and "0" asks for the whole number. A row that isn't needed
// keeps its former placeholder, as layOutFor hides it.
void ZKCarFormBase::setPlaceholders(bool needCjh, const std::string& cjhCount, bool needEngine,
                                    const std::string& engineCount) {
    if (needCjh)
        cjhField_->setPlaceholder(cjhCount == "0" ? std::string("请输入全部车架号") : "请输入后" + cjhCount + "位车架号");
    if (needEngine)
        engineField_->setPlaceholder(engineCount == "0" ? std::string("请输入全部发动机号")
                                                        : "请输入后" + engineCount + "位发动机号");
}

// Maps the needs to updateFinishBtnFrame's codes: 0 for both rows, 1 for the frame number, 2 for
// the engine number. With neither needed, the hidden layout also decides about the unsupported
// note.
void ZKCarFormBase::layOutFor(bool needCjh, bool needEngine) {
    if (needCjh && needEngine) updateFinishBtnFrame(true, 0);
    else if (needCjh) updateFinishBtnFrame(true, 1);
    else if (needEngine) updateFinishBtnFrame(true, 2);
    else updateFinishBtnFrame(false, 1);
}

// Moves the button and the privacy note together, the note 6 scaled points below the button's
// bottom edge.
void ZKCarFormBase::placeButton(double y) {
    show(*view(), finishButton_, y);
    privacyNote_->setFrame(ui::Rect(margin_, y + buttonHeight_ + 6 * sH_, rowWidth_, 10));
}

// Puts the parts below the plate row in place, measured from contentY_. Without `show`, paramType
// is ignored. The parameter `show` hides the helper of the same name, hence the `::show` calls.
void ZKCarFormBase::updateFinishBtnFrame(bool show, int paramType) {
    const double P = contentY_;
    const double H = rowHeight_;
    if (!show) {
        cjhRow_->removeFromSuperview();
        helpLink_->removeFromSuperview();
        if (noteLabel_) noteLabel_->removeFromSuperview();
        engineRow_->removeFromSuperview();
        // The note needs a city prefix's worth of text and the subclass's consent, so it doesn't
        // appear while an answer is still awaited.
        if (platform::utf16Length(plateText()) >= 2 && noteAllowed()) {
            if (!noteLabel_) {
                noteLabel_ = makeLabel(ui::Rect(margin_, P, rowWidth_, 10), kUnsupportedNote, "595959", 10);
            }
            ::show(*view(), noteLabel_, P);
        }
        // The gap is the same with or without the note, so the button doesn't jump when the note
        // appears. With P at 88 and a scale of 1 the button sits at 118.
        placeButton(P + 20 * sH_ + 10);
        return;
    }
    if (noteLabel_) noteLabel_->removeFromSuperview();
    switch (paramType) {
    case 1:
        engineRow_->removeFromSuperview();
        ::show(*view(), cjhRow_, P);
        ::show(*view(), helpLink_, P + H + 14 * sH_);
        // 88 + 40 + 14 + 12 + 20 = 174 at a scale of 1, the 12 being the help link's height. The
        // engine-only layout uses the same sum without a link, so the button stays put between the
        // two.
        placeButton(P + H + 14 * sH_ + 12 + 20 * sH_);
        break;
    case 2:
        cjhRow_->removeFromSuperview();
        helpLink_->removeFromSuperview();
        ::show(*view(), engineRow_, P);
        placeButton(P + H + 14 * sH_ + 12 + 20 * sH_);
        break;
    // At a scale of 1 with P at 88: frame row at 88, engine row at 138, link at 192, button at
    // 224.
    case 0:
        ::show(*view(), cjhRow_, P);
        ::show(*view(), engineRow_, P + H + rowGap_);
        ::show(*view(), helpLink_, P + 2 * H + rowGap_ + 14 * sH_);
        placeButton(P + 2 * H + rowGap_ + 14 * sH_ + 12 + 20 * sH_);
        break;
    default:
        break;
    }
}

void ZKCarFormBase::findCJHBtnAction() {
    for (const auto& field : {cjhField_, engineField_, plateField_}) field->resignFirstResponder();
    // Built on the first tap and reused after that, with the size the view had then.
    if (!grayView_) {
        const ui::Rect bounds = view()->bounds();
        grayView_ = std::make_shared<ui::View>(bounds);
        grayView_->setBackgroundColor(hex("000000"));
        grayView_->setAlpha(0.7);
        const ui::Rect picture((bounds.width() - 311) / 2, (bounds.height() - 220) / 2, 311, 220);
        auto example = std::make_shared<ui::ImageView>(picture);
        example->setImage(image("Forexmaple_cjh"));
        grayView_->addSubview(example);
        auto close = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Right-aligned with the picture, its bottom edge 20 points above the picture's top.
        close->setFrame(ui::Rect(picture.maxX() - 44, picture.minY() - 20 - 44, 44, 44));
        close->setImage(image("Forexample_closeCJH"), ui::ControlState::Normal);
        close->setImage(image("Forexample_closeCJH_pre"), ui::ControlState::Highlighted);
        close->addTarget(sharedAs<ZKCarFormBase>(), [this] { touchGrayViewAction(); },
                         ui::ControlEvents::TouchUpInside);
        grayView_->addSubview(close);
        // The form owns grayView_, which holds the recognizer, so a strong capture would be a
        // cycle that keeps the form alive.
        std::weak_ptr<ZKCarFormBase> weak = sharedAs<ZKCarFormBase>();
        grayView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto me = weak.lock()) me->touchGrayViewAction();
        }));
    }
    view()->addSubview(grayView_);
}

void ZKCarFormBase::touchGrayViewAction() {
    if (grayView_) grayView_->removeFromSuperview();
}

// Clears the texts only. The held conditions and the rows' layout are left to the caller.
void ZKCarFormBase::emptyFields() {
    for (const auto& field : {plateField_, cjhField_, engineField_}) {
        field->setText("");
        field->resignFirstResponder();
    }
}
