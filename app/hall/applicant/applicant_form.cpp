/*
 * Builds the applicant form by hand-placed frames and runs its save up to the return to the
 * caller. A subclass's submit action collects the fields with typed(), then hands them to save(),
 * which marks the form as saving and sends them. The answer goes to saveAnswered(), which clears
 * the mark and, on success alone, calls returnToCaller(). That leaves the form by dismissal or by
 * cutting the navigation stack, and runs the continuation last. The fields exist from
 * initBaseView() on, so typed() and fill() do nothing useful before the view is built.
 */
#include "app/hall/applicant/applicant_form.h"

#include <array>

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

struct Row {
    const char* label;
    const char* placeholder;
    ui::Float labelWidth;
    ui::Float fieldX;
    // With a fieldX of 59 and 62 here, the field ends at 59 + box − 62, 3 short of the box's right
    // edge; the 88 and 96 pair ends 8 short.
    ui::Float widthLess;  // the field is box width − this wide
};

// In the order the form shows them: name, contact person, address, mobile.
constexpr std::array kRows{
    Row{"姓名：", "本Vimbo所有人姓名", 51, 59, 62},
    Row{"联系人：", "申报人姓名", 68, 76, 79},
    Row{"联系地址：", "申报人地址", 85, 88, 96},
    Row{"手机号码：", "申报人号码", 85, 88, 96},
};
// Rows start 28 apart: 20 of row height and 8 of gap. Each separator in kLineY lies where a row
// ends (8 + 20 = 28), and the last row ends at 92 + 20 = 112, inside the box height of 121.
constexpr std::array<ui::Float, 4> kRowY{8, 36, 64, 92};
constexpr std::array<ui::Float, 3> kLineY{28, 56, 84};
constexpr ui::Float kRowHeight = 20;
constexpr ui::Float kLabelX = 8;
constexpr ui::Float kButtonGap = 20;
constexpr ui::Float kButtonHeight = 40;
constexpr ui::Float kNoteGap = 10;
constexpr ui::Float kNoteHeight = 40;

}  // namespace

ApplicantForm::ApplicantForm() = default;
ApplicantForm::~ApplicantForm() = default;

void ApplicantForm::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initBaseView();
}

void ApplicantForm::initBaseView() {
    // The form's own title, whatever a caller set before.
    setTitle(kTitle);
    auto me = sharedAs<ApplicantForm>();
    // The button handlers capture the form weakly. The form owns its submit button, so a strong
    // capture there would make a cycle that keeps both alive.
    std::weak_ptr<ApplicantForm> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto form = weak.lock()) form->back();
    });
    view()->setBackgroundColor(ui::Color::white());
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setAutomaticallyAdjustsScrollViewInsets(false);

    const ui::Float width = ui::Screen::main().bounds().width();
    // A screen 320 wide gives a box of 320 − 2 × 16 = 288.
    const ui::Float box = width - 2 * kBoxMargin;
    formBox_ = std::make_shared<ui::View>(ui::Rect(kBoxMargin, kBoxTop, box, kBoxHeight));
    formBox_->layer().setBorderWidth(1);
    formBox_->layer().setBorderColor(ui::Color::black());
    formBox_->layer().setCornerRadius(8);
    view()->addSubview(formBox_);

    // Must stay in the order of kRows: the loop pairs them by index, and a swap would put the
    // typed text under the wrong member.
    std::array<std::shared_ptr<ui::TextField>*, 4> fields{&nameTF_, &contractTF_, &addressTF_, &mobilephoneTF_};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        auto label = std::make_shared<ui::Label>(ui::Rect(kLabelX, kRowY[i], row.labelWidth, kRowHeight));
        label->setText(row.label);
        formBox_->addSubview(label);

        auto field = std::make_shared<ui::TextField>(ui::Rect(row.fieldX, kRowY[i], box - row.widthLess, kRowHeight));
        field->setPlaceholder(std::string(row.placeholder));
        field->setReturnKeyType(ui::ReturnKeyType::Done);
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
        formBox_->addSubview(field);
        *fields[i] = field;
    }
    // Only after the loop, which is what creates the field.
    mobilephoneTF_->setKeyboardType(ui::KeyboardType::NumberPad);
    for (const ui::Float y : kLineY) {
        auto line = std::make_shared<ui::View>(ui::Rect(0, y, box, 1));
        line->setBackgroundColor(ui::Color::black());
        formBox_->addSubview(line);
    }

    // 40 + 121 + 20 puts the button at 181, and the note 40 + 10 further down at 231.
    const ui::Float buttonY = kBoxTop + kBoxHeight + kButtonGap;
    submitButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    submitButton_->setFrame(ui::Rect(kBoxMargin, buttonY, box, kButtonHeight));
    submitButton_->setTitle(std::string(kSubmitTitle), ui::ControlState::Normal);
    submitButton_->setBackgroundImage(ui::Image::named(kButtonImage), ui::ControlState::Normal);
    submitButton_->layer().setCornerRadius(5);
    submitButton_->layer().setBorderWidth(1);
    submitButton_->layer().setBorderColor(ui::Color::clear());
    submitButton_->addTarget(
        me,
        [weak] {
            if (auto form = weak.lock()) form->submitAction();
        },
        ui::ControlEvents::TouchUpInside);
    view()->addSubview(submitButton_);

    noteLabel_ = std::make_shared<ui::Label>(
        ui::Rect(kBoxMargin, buttonY + kButtonHeight + kNoteGap, box, kNoteHeight));
    noteLabel_->setFont(ui::Font::systemFont(12));
    noteLabel_->setText(kNote);
    view()->addSubview(noteLabel_);
}

ApplicantData ApplicantForm::typed() const {
    ApplicantData data;
    // One field stands for all four, since a single loop creates them together.
    if (!nameTF_) return data;
    data.name = nameTF_->text();
    data.contract = contractTF_->text();
    data.address = addressTF_->text();
    data.mobilephone = mobilephoneTF_->text();
    return data;
}

void ApplicantForm::fill(const ApplicantData& data) {
    if (!nameTF_) return;
    nameTF_->setText(data.name);
    contractTF_->setText(data.contract);
    addressTF_->setText(data.address);
    mobilephoneTF_->setText(data.mobilephone);
}

bool ApplicantForm::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void ApplicantForm::save(const HallOperation& operation, int action, const ApplicantData& values, Continuation then) {
    // Set before sending, so that a submit during the request already sees isSaving().
    saving_ = true;
    HallExchange::Options options;
    options.view = view();
    options.unconfirmedMessage = kUnconfirmed;
    const HallFields fields{{"name", values.name},
                            {"contract", values.contract},
                            {"mobilephone", values.mobilephone},
                            {"address", values.address}};
    // Held strongly by the callback: the form lives until the answer, even if it has left the
    // screen by then.
    auto me = sharedAs<ApplicantForm>();
    HallExchange::send(operation, fields, action, options,
                       [me, then = std::move(then)](const HallOutcome& outcome) { me->saveAnswered(outcome, then); });
}

void ApplicantForm::saveAnswered(const HallOutcome& outcome, const Continuation& then) {
    // Cleared whatever the outcome, so a failed save can be submitted again.
    saving_ = false;
    // A failure has shown its message; the form stays with what was typed.
    if (outcome.succeeded()) returnToCaller(then);
}

void ApplicantForm::returnToCaller(Continuation then) {
    auto navigation = navigationController();
    if (!navigation) {
        // The presented form: its continuation goes onto the presenter's stack.
        auto presenter = presentingViewController();
        auto onto = std::dynamic_pointer_cast<ui::NavigationController>(presenter);
        // The presenter may be a navigation controller itself or stand inside one. If it is
        // neither, or there is no presenter, the continuation gets null.
        if (!onto && presenter) onto = presenter->navigationController();
        auto keep = sharedAs<ApplicantForm>();
        // The continuation waits for the end of the dismissal, so what it opens does not meet a
        // form still being presented. The captured `keep` holds the form until then.
        dismissViewController(true, [keep, onto, then = std::move(then)] {
            if (then) then(onto);
        });
        return;
    }
    // The entry that is viewController or holds it as a page.
    auto stack = navigation->viewControllers();
    // With [home, guide, form] this is 3 − 2 = 1, which keeps home and guide. It stands when the
    // search below finds nothing, as when viewController has expired.
    std::size_t keepUpTo = stack.size() >= 2 ? stack.size() - 2 : 0;  // without it: one back
    // Climbs from viewController through its parents, because a page inside a container is not a
    // stack entry itself; the nearest ancestor that is one wins.
    for (auto screen = viewController(); screen; screen = screen->parentViewController()) {
        bool found = false;
        for (std::size_t i = 0; i < stack.size(); ++i)
            if (stack[i] == screen) {
                keepUpTo = i;
                found = true;
            }
        if (found) break;
    }
    // Drops the form and whatever else lies above the entry: found at 0 in a stack of three, one
    // entry remains.
    stack.resize(keepUpTo + 1);
    // Replacing the stack may release its last reference to this form while this method still
    // runs, and the continuation may need the form too.
    auto keep = sharedAs<ApplicantForm>();
    navigation->setViewControllers(stack, true);
    // After the stack is cut, so that a screen pushed here lands directly on the caller's entry.
    if (then) then(navigation);
}
