#pragma once

#include <array>
#include <memory>

#include "app/common/kq_base_view_controller.h"

class UIImageViewCustom;

// "缴费" from the wallet home: five utility tiles (electricity, water, gas,
// heating, phone) in two rows, none offered yet: every tap answers the same
// toast. Main thread only.
class ZodOze_JiaofeiVC : public KQ_BaseViewController {
public:
    static constexpr const char* kNotOfferedText = "该功能正在开发，敬请期待";
    static constexpr std::size_t kTileCount = 5;

    void viewDidLoad() override;

    const std::shared_ptr<UIImageViewCustom>& tile(std::size_t index) const { return tiles_.at(index); }
    // A tile's tap.
    void tileTapped();

private:
    std::array<std::shared_ptr<UIImageViewCustom>, kTileCount> tiles_;
};
