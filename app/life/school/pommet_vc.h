#pragma once

#include <array>
#include <memory>

#include "app/common/kq_base_view_controller.h"

class UIImageViewCustom;

// The school module's home "Pommet": the banner and four tiles; the first
// opens the children page, the others a poster of a service to come.
class PommetVC : public KQ_BaseViewController {
public:
    static constexpr ui::Float kTileWidth = 64;
    static constexpr ui::Float kTileHeight = 80;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::array<std::shared_ptr<UIImageViewCustom>, 4>& tiles() const { return tiles_; }

    void action();   // 平安校园
    void action2();  // 平安校车
    void action3();  // 网络课堂
    void action4();  // 成长记录

private:
    void styleBar();
    void pushPoster(const char* picture);

    std::array<std::shared_ptr<UIImageViewCustom>, 4> tiles_;
};
