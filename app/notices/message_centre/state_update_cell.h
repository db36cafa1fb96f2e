#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

namespace ui {
class ImageView;
class Label;
}
class StateModel;

// One row of the message centre: the kind's icon on a grey circle, the
// message's title and its time. Its three views are made with the row and
// held weakly (the row's content view owns them).
class StateUpdateCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "updateMine";
    static constexpr ui::Float kHeight = 60;

    StateUpdateCell();

    void fill(const StateModel& state);

    std::shared_ptr<ui::ImageView> stateTypeImageView() const { return stateTypeImageView_.lock(); }
    std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_.lock(); }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_.lock(); }

private:
    std::weak_ptr<ui::ImageView> stateTypeImageView_;
    std::weak_ptr<ui::Label> messageLabel_;
    std::weak_ptr<ui::Label> timeLabel_;
};
