/*
 * Adds a car to the current user's list. The base form calls startLookup for a new city prefix;
 * the answer comes from the store if it is dated today, otherwise from the server, and is taken
 * over on the main thread. The button then checks conditions, plate and numbers in that order, and
 * a hint ends the attempt at the first failure. condition_ means something only together with the
 * base's prefix, so it is read through wzQueryConditionobj when a decision depends on it.
 */
#include "framework/violations/screens/zk_edit_car_view_controller.h"

#include <algorithm>
#include <thread>

#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/violations/screens/screen_style.h"
#include "framework/violations/zk_illegal_server_object.h"
#include "framework/violations/zk_violation_stores.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/utf16.h"
#include "platform/ui/navigation_controller.h"

namespace {

// Conditions the server did not confirm: a failed request, not a city.
bool unconfirmed(const ZKWZQueryConditionObject& condition) {
    // A city that is really unsupported comes with a date; without one there was no answer to rely
    // on.
    return !condition.isSupportQuery && condition.date.empty();
}

// A count of 0 sets no length. With 6, "A12345" fits and "12345" doesn't.
bool lengthFits(const std::string& number, std::int64_t count) {
    return count == 0 || static_cast<std::int64_t>(platform::utf16Length(number)) == count;
}

}  // namespace

ZKEditCarViewController::ZKEditCarViewController()
    : ZKCarFormBase({"请完善您的车辆信息", "完成", "ZKBtn_BackGround", "ZKBtn_BackGround"}, false) {}

void ZKEditCarViewController::viewDidLoad() {
    // Has to come first, as it creates the button used below.
    buildForm(0);
    finishButton()->addTarget(sharedAs<ZKEditCarViewController>(), [this] { finishBtnAction(); },
                              ui::ControlEvents::TouchUpInside);
}

void ZKEditCarViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController()) {
        setTitle(std::string("违章查询"));
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(true, animated);
    }
    setEdgesForExtendedLayout(ui::RectEdge::None);
    zk::violations::styleNavigationBar(*this);
    // Read again on each appearance, so the duplicate check works on the list as stored at that
    // moment.
    array_userCarList = ZKUserCarLocalObject::getUserCarListByUserAccount(ZKUserLocalObject::getCurrentUserAccount());
    plateField_->setEnabled(true);
    plateField_->setTextColor(zk::colourFromHex("595959"));
    cjhField_->setText("");
    engineField_->setText("");
    plateField_->setText("");
    // Runs after the plate is cleared, so the unsupported note can't appear.
    updateFinishBtnFrame(false, 0);
}

// With the plate emptied, a lookup still running finds no matching prefix and its answer is
// dropped.
void ZKEditCarViewController::viewWillDisappear(bool) {
    emptyFields();
    condition_.reset();
    dropCondition();
}

std::optional<ZKWZQueryConditionObject> ZKEditCarViewController::wzQueryConditionobj() const {
    // After an edit from 浙A to 浙B, condition_ still holds 浙A's answer, which must not be used for
    // the new plate.
    if (!holdsConditionFor(currentPrefix())) return std::nullopt;
    return condition_;
}

void ZKEditCarViewController::startLookup(const zk::plate::Prefix& prefix) {
    // A weak reference, so a slow request doesn't keep a closed form alive. The form is touched
    // only in the posted block, on the main thread.
    std::weak_ptr<ZKEditCarViewController> weak = sharedAs<ZKEditCarViewController>();
    std::thread([weak, prefix] {
        auto condition = ZKIllegalLocalObject::getWZQueryCondition(prefix.province, prefix.cityWord);
        if (!condition || condition->date != ZKIllegalServerObject::today())
            condition = ZKIllegalServerObject::getWZQueryCondtionByProvinceWord(prefix.province, prefix.cityWord);
        platform::RunLoop::main().post([weak, prefix, condition = *condition] {
            auto me = weak.lock();
            // lookupFinished records the prefix, so condition_ has to be set right after it,
            // before anything reads the pair.
            if (!me || !me->lookupFinished(prefix)) return;
            me->condition_ = condition;
            me->applyCondition();
        });
    }).detach();
}

void ZKEditCarViewController::applyCondition() {
    if (!condition_) return;
    const auto& c = *condition_;
    setPlaceholders(c.isNeedCjh, std::to_string(c.cjhCount), c.isNeedEngine, std::to_string(c.engineCount));
    layOutFor(c.isNeedCjh, c.isNeedEngine);
}

// The note appears only for a confirmed refusal, not after a failed request.
bool ZKEditCarViewController::noteAllowed() const {
    const auto condition = wzQueryConditionobj();
    return condition && !condition->isSupportQuery && !condition->date.empty();
}

void ZKEditCarViewController::finishBtnAction() {
    const auto prefix = currentPrefix();
    const auto condition = wzQueryConditionobj();
    // A plate whose conditions are not in yet: asked for again, not refused as a city.
    if (!condition && prefix) {
        lookUp(*prefix);
        return zk::violations::showHint(kNetworkText);
    }
    if (condition && unconfirmed(*condition)) {
        // Dropped so that typing looks the city up again and doesn't reuse the failed answer. The
        // prefix is present here, because a condition is returned only for one.
        dropCondition();
        lookUp(*prefix);
        return zk::violations::showHint(kNetworkText);
    }
    // A missing condition at this point means the text has no city prefix, as in "12345".
    if (!condition || !condition->isSupportQuery) return zk::violations::showHint("暂不支持此城市违章查询！");
    const std::string plate = plateText();
    if (!zk::plate::isPlate(plate)) return zk::violations::showHint("请正确输入车牌号码！");
    const std::string cjh = numberText(*cjhField_);
    const std::string engine = numberText(*engineField_);
    if (condition->isNeedCjh && (!lengthFits(cjh, condition->cjhCount) || !zk::plate::isVehicleNumber(cjh)))
        return zk::violations::showHint("请正确输入车架号！");
    if (condition->isNeedEngine && (!lengthFits(engine, condition->engineCount) || !zk::plate::isVehicleNumber(engine)))
        return zk::violations::showHint("请正确输入发动机号！");
    auto car = std::make_shared<ZKUserCarAttrObject>();
    car->province = prefix->province;
    car->cityword = prefix->cityWord;
    // The prefix takes four bytes, so "浙A12345" is stored as "12345" beside its province and city
    // word.
    car->plate = plate.substr(prefix->joined().size());
    // A hidden row can still hold text typed for another city, so a number that isn't needed is
    // stored empty.
    car->cjh = condition->isNeedCjh ? cjh : std::string();
    car->engine = condition->isNeedEngine ? engine : std::string();
    // The stored side is normalised too, so a plate saved as "浙a12345" still counts as the same
    // car.
    const bool known = std::any_of(array_userCarList.begin(), array_userCarList.end(), [&car](const auto& stored) {
        return zk::plate::normalised(stored->fullPlate()) == car->fullPlate();
    });
    if (known) return zk::violations::showHint("车辆已经添加！");
    array_userCarList.push_back(car);
    ZKUserCarLocalObject::setUserCarListByUserAccount(ZKUserLocalObject::getCurrentUserAccount(), array_userCarList);
    zk::violations::leave(*this);
}
