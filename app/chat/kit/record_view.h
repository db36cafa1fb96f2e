#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace ui {
class Label;
}

// The panel shown over the chat while the record button is held: it tells
// the user that sliding away cancels.
class RecordView : public ui::View {
public:
    static constexpr ui::Float kSide = 140;
    static constexpr const char* kSlideToCancel = "手指上滑，取消发送";
    static constexpr const char* kReleaseToCancel = "松开手指，取消发送";

    RecordView();

    void recordButtonTouchDown();
    void recordButtonDragOutside();
    void recordButtonDragInside();
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

private:
    std::shared_ptr<ui::Label> textLabel_;
};
