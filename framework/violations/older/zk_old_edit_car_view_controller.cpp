/*
 * Collects a plate and the numbers its city asks for, then hands the car to the older violation
 * list. The city's rules arrive asynchronously: startLookup fetches them on a background thread,
 * the main loop stores them in condition_, and applyCondition lays out the form by them.
 * finishBtnAction checks the fields against these rules and stores the car in
 * ZKOldIllegalInfoObject, where the list reads it when it appears, so storing must come before
 * opening. model and selectUpdateSrcCar decide whether the form starts blank or filled from an
 * existing car.
 */
#include "framework/violations/older/zk_old_edit_car_view_controller.h"

#include <thread>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/city/zk_old_country_server_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/violations/older/zk_old_illegal_detail_view_controller.h"
#include "framework/violations/screens/screen_style.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/utf16.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"

namespace {

// A number the city asks for, checked as its rule says: the count's
// trailing characters ("0": any length), letters and digits only.
bool numberFits(const std::string& number, const std::string& countText) {
    const long long count = zk::leadingInteger(countText);
    // With "6", "A12345" passes the length test and "12345" fails; with "0" the length is not
    // tested. Length is counted in UTF-16 units, not bytes.
    if (count != 0 && static_cast<long long>(platform::utf16Length(number)) != count) return false;
    return zk::plate::isVehicleNumber(number);
}

}  // namespace

ZKOldEditCarViewController::ZKOldEditCarViewController()
    : ZKCarFormBase({"请输入您的车辆信息", "查询", "BtnBackGround", "BtnBackGround_pre"}, true) {}

void ZKOldEditCarViewController::viewDidLoad() {
    view()->addSubview(ZKOldSharedInterface::createNaviBarStatus());
    view()->addSubview(ZKOldSharedInterface::createNaviBarTitle("查违章", ui::Rect(0, 20, view()->bounds().width(), 44)));
    auto back = ZKOldSharedInterface::createNaviBarBackBtn();
    back->addTarget(sharedAs<ZKOldEditCarViewController>(), [this] { backBtnAction(); },
                    ui::ControlEvents::TouchUpInside);
    view()->addSubview(back);
    // The form begins where the bar ends, at 20 + 44 = 64.
    buildForm(64);
    finishButton()->addTarget(sharedAs<ZKOldEditCarViewController>(), [this] { finishBtnAction(); },
                              ui::ControlEvents::TouchUpInside);
}

void ZKOldEditCarViewController::viewWillAppear(bool) {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    // Undoes the lock and the grey colour that the update branch below may have set at an earlier
    // appearance. The plate is also emptied each time the screen appears.
    plateField_->setEnabled(true);
    plateField_->setTextColor(zk::colourFromHex("595959"));
    plateField_->setText("");
    if (model != 1) return updateFinishBtnFrame(false, 0);
    if (!selectUpdateSrcCar.isObject()) return updateFinishBtnFrame(true, 1);
    plateField_->setEnabled(false);
    ZKInfSharedObject::dictionaryToEntity(selectUpdateSrcCar, &updateCarObject_);
    // When updating, the numbers the car already holds choose the rows, not the city's rules: a
    // car with cjh and no engine gets layOutFor(true, false).
    const bool cjh = !updateCarObject_.cjh.empty();
    const bool engine = !updateCarObject_.engine.empty();
    layOutFor(cjh, engine);
    plateField_->setText(updateCarObject_.fullPlate());
    plateField_->setTextColor(zk::colourFromHex("CBCCCC"));
    cjhField_->setText(updateCarObject_.cjh);
    engineField_->setText(updateCarObject_.engine);
}

std::optional<ZKOldWZQueryConditionObject> ZKOldEditCarViewController::wzQueryConditionobj() const {
    // condition_ can still hold the answer for an earlier prefix, so it is handed out only when it
    // belongs to the plate now in the field.
    if (!holdsConditionFor(currentPrefix())) return std::nullopt;
    return condition_;
}

void ZKOldEditCarViewController::backBtnAction() {
    // Everything is reset before leaving, so the same screen object is back in add mode if it
    // appears again.
    model = 0;
    selectUpdateSrcCar = platform::Value();
    emptyFields();
    condition_.reset();
    dropCondition();
    zk::violations::leave(*this);
}

void ZKOldEditCarViewController::startLookup(const zk::plate::Prefix& prefix) {
    std::weak_ptr<ZKOldEditCarViewController> weak = sharedAs<ZKOldEditCarViewController>();
    // The thread works on its own copy of the prefix and leaves the screen's fields to the posted
    // step on the main loop. The server is asked only when the local rules are absent.
    std::thread([weak, prefix] {
        auto rules = ZKOldCountryLocalObject::getWZQueryCondition(prefix.province, prefix.cityWord);
        if (rules.isAbsent())
            rules = ZKOldCountryServerObject::countryWZQueryCondition(prefix.province, prefix.cityWord,
                                                                      ZKOldUserInfoObject::getUserAccountType());
        platform::RunLoop::main().post([weak, prefix, rules] {
            auto me = weak.lock();
            // An answer that lookupFinished refuses leaves condition_ and the form as they are.
            if (!me || !me->lookupFinished(prefix)) return;
            // Without an answer the conditions keep what they held.
            if (!me->condition_) me->condition_.emplace();
            ZKInfSharedObject::dictionaryToEntity(rules, &*me->condition_);
            me->applyCondition();
        });
    }).detach();
}

void ZKOldEditCarViewController::applyCondition() {
    if (!condition_) return;
    const auto& c = *condition_;
    // Only the exact text "1" asks for a number; an empty or any other text counts as not needed.
    const bool cjh = c.needcjh == "1";
    const bool engine = c.needengine == "1";
    setPlaceholders(cjh, c.cjhno, engine, c.engineno);
    layOutFor(cjh, engine);
}

void ZKOldEditCarViewController::finishBtnAction() {
    const std::string plate = plateText();
    if (!zk::plate::isPlate(plate)) return zk::violations::showHint("请正确输入车牌号码！");
    const auto prefix = currentPrefix();
    const auto condition = wzQueryConditionobj();
    const std::string cjh = numberText(*cjhField_);
    const std::string engine = numberText(*engineField_);
    ZKOldCarObject car;
    car.province = prefix->province;
    car.cityword = prefix->cityWord;
    // The plate is stored without its prefix. Both size and substr count bytes, so if joined()
    // gives "京A", 4 bytes in UTF-8, "京A12345" leaves "12345".
    car.plate = plate.substr(prefix->joined().size());
    // An update takes both numbers as typed, without the checks of the other branch.
    if (model == 1) {
        car.cjh = cjh;
        car.engine = engine;
    } else {
        // Only the plate's own conditions count; one still being looked up is no answer yet.
        if (!condition) {
            // Starts the lookup and stops; the user has to press the button again once the rules
            // are there.
            lookUp(*prefix);
            return zk::violations::showHint(kNetworkText);
        }
        const bool needCjh = condition->needcjh == "1";
        const bool needEngine = condition->needengine == "1";
        if (needCjh && !numberFits(cjh, condition->cjhno)) return zk::violations::showHint("请正确输入车架号！");
        if (needEngine && !numberFits(engine, condition->engineno))
            return zk::violations::showHint("请正确输入发动机号！");
        // A condition is held even after a lookup that brought no answer, so the city's support is
        // tested separately against the local rules.
        if (ZKOldSharedInterface::checkNSDictionaryIsNull(
                ZKOldCountryLocalObject::getWZQueryCondition(prefix->province, prefix->cityWord)))
            return zk::violations::showHint(kUnsupportedText);
        // A number typed for a row the city does not need is not passed on.
        car.cjh = needCjh ? cjh : std::string();
        car.engine = needEngine ? engine : std::string();
    }
    ZKOldIllegalInfoObject::setCarObj(car);
    list_ = std::make_shared<ZKOldIllegalDetailViewController>();
    zk::violations::open(*this, list_);
}
