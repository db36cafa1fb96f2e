#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

// The nickname shown in pushed notices: saved at once when not empty; an
// empty field is refused. The tip turns red while the field holds text.
class KQ_EditNicknameViewController : public KQ_BaseViewController {
public:
    static constexpr ui::Float kWidth = 290;
    static constexpr ui::Color kSaveColor = ui::Color::rgba(0, 172.0 / 255, 1, 1);

    KQ_EditNicknameViewController();
    ~KQ_EditNicknameViewController() override;

    const std::shared_ptr<ui::TextField>& nickTextField() const { return nickTextField_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }

    void viewDidLoad() override;
    void textFieldDidChange();
    void doSave();

private:
    std::shared_ptr<ui::TextField> nickTextField_;
    std::shared_ptr<ui::Button> saveButton_;
    std::shared_ptr<ui::Label> tipLabel_;
};
