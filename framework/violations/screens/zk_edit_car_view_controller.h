#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "framework/violations/screens/car_form.h"
#include "framework/violations/zk_illegal_records.h"

// The add-car form: the plate, and the frame or engine number the car's city
// asks for. "完成" checks them against the city's conditions and the cars
// stored, appends the car to the framework account's list and returns.
class ZKEditCarViewController : public ZKCarFormBase {
public:
    ZKEditCarViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // The conditions of the plate's city, when the form holds them for the
    // plate as it stands.
    std::optional<ZKWZQueryConditionObject> wzQueryConditionobj() const;
    void finishBtnAction();

protected:
    void startLookup(const zk::plate::Prefix& prefix) override;
    void applyCondition() override;
    bool noteAllowed() const override;

private:
    void checkServerWZQueryCondition(const zk::plate::Prefix& prefix);

    std::optional<ZKWZQueryConditionObject> condition_;
    std::vector<std::shared_ptr<ZKUserCarAttrObject>> array_userCarList;
};
