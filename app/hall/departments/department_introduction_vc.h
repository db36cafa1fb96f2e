#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "platform/value/value.h"

namespace ui {
class ScrollView;
}

// "部门简介": the department's duties, phones, window hours and address
// ("departList" of the department reply), in one scroll view. Main thread
// only.
class DepartmentIntroductionVC : public KQ_BaseViewController {
public:
    static constexpr ui::Color kBackground = ui::Color::rgb(230, 230, 230);
    static constexpr ui::Color kLineColor = ui::Color::rgb(71, 201, 188);
    static constexpr ui::Float kBandHeight = 140;

    const platform::Value& data() const { return data_; }
    void setData(platform::Value data) { data_ = std::move(data); }
    int padding() const { return padding_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    void viewDidLoad() override;

private:
    platform::Value data_;
    int padding_ = 0;
    std::shared_ptr<ui::ScrollView> scrollView_;
};
