#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "framework/violations/older/zk_old_violation_records.h"
#include "framework/violations/screens/car_form.h"

class ZKOldIllegalDetailViewController;

// "查违章" of the framework's home page: one car typed in (plate, and the
// numbers its city asks for); "查询" makes it the current car of the older
// path and opens the older violation list for it. No car list is kept.
class ZKOldEditCarViewController : public ZKCarFormBase {
public:
    static constexpr const char* kUnsupportedText = "很抱歉，暂不支持此城市违章查询！";

    ZKOldEditCarViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // 0 adds a car, 1 updates `selectUpdateSrcCar` (nothing sets them but
    // the back button, which resets them).
    std::int64_t model = 0;
    platform::Value selectUpdateSrcCar;

    // The conditions held for the plate as it stands.
    std::optional<ZKOldWZQueryConditionObject> wzQueryConditionobj() const;
    const std::shared_ptr<ZKOldIllegalDetailViewController>& lastList() const { return list_; }
    void finishBtnAction();
    void backBtnAction();

protected:
    void startLookup(const zk::plate::Prefix& prefix) override;
    void applyCondition() override;
    bool noteAllowed() const override { return holdsConditionFor(currentPrefix()); }

private:
    std::optional<ZKOldWZQueryConditionObject> condition_;
    ZKOldCarObject updateCarObject_;
    std::shared_ptr<ZKOldIllegalDetailViewController> list_;
};
