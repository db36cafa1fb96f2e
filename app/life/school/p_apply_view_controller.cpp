/*
 * Builds a three-field form through ApplyFormLayout and, once the values pass their checks, pushes
 * an ApplyViewController that carries them on. The from and school values set by the opener are
 * not used here, only handed to that next form.
 */
#include "app/life/school/p_apply_view_controller.h"

#include "app/common/helper.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/ui_image_ex.h"
#include "app/life/school/apply_form_layout.h"
#include "app/life/school/apply_view_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

namespace {

// nextAction reads the fields by index, 0 for the name, 1 for the card and 2 for the phone, so a
// change of order here needs the same change there.
constexpr ApplyFormLayout::Field kFields[] = {{"家长姓名", "pname"}, {"身份证号", "pcard"}, {"手机号码", "pphone"}};

void alert(const char* message) { ui::AlertView::create(std::string(message), std::nullopt, {}, std::string("确定"))->show(); }

}  // namespace

void P_ApplyViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<P_ApplyViewController>();
    std::weak_ptr<P_ApplyViewController> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    auto form = ApplyFormLayout::build(*view(), "家长信息", kFields, 180, "下一步", 0,
                                       std::static_pointer_cast<ui::TextFieldDelegate>(me));
    fields_ = form.fields;
    button_ = form.button;
    button_->addTarget(me, [weak](ui::Control&) { if (auto page = weak.lock()) page->nextAction(); },
                       ui::ControlEvents::TouchUpInside);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Lets touches still reach the controls below, so the tap that hides the keyboard does not
    // swallow a press on the button.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(me, [weak](ui::GestureRecognizer&) { if (auto page = weak.lock()) page->hideKeyboard(); });
    view()->addGestureRecognizer(tap);
}

// The base version is not called, so whatever it does on appearing does not happen for this form.
void P_ApplyViewController::viewWillAppear(bool) {}

void P_ApplyViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // The bar is shared by the screens of the navigation controller, so the teal image outlasts
    // this form.
    if (auto navigation = navigationController())
        navigation->navigationBar()->setBackgroundImage(UIImageEx::imageFromColor(ApplyFormLayout::kTeal),
                                                        ui::BarMetrics::Default);
}

void P_ApplyViewController::nextAction() {
    const std::string name = fields_[0]->text(), idCard = fields_[1]->text(), phone = fields_[2]->text();
    // The first failing check shows its message and ends the method, so a press raises at most one
    // alert. The name is tested only for being empty; a single blank passes.
    if (name.empty()) return alert("姓名不能为空");
    if (!Helper::checkUserIdCard(idCard)) return alert("身份证号格式不正确");
    if (!Helper::validateMobile(phone)) return alert("请输入正确的手机号");
    view()->endEditing(true);
    auto navigation = navigationController();
    if (!navigation) return;
    auto child = std::make_shared<ApplyViewController>();
    child->setDataArray({name, idCard, phone});
    child->setFrom(from_);
    child->setSchool_name(school_name_);
    child->setSchool_pkid(school_pkid_);
    navigation->pushViewController(child, true);
}

void P_ApplyViewController::hideKeyboard() { view()->endEditing(true); }

bool P_ApplyViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}
