#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"

// Told the row chosen with the done item.
class RNTPickerViewDelegate {
public:
    virtual ~RNTPickerViewDelegate() = default;
    virtual void RNTPickerViewDidSelectIndex(int /*index*/) {}
};

// A bottom sheet over the whole screen: a tool bar (cancel, the title,
// done) above a one-column picker of texts. show() slides it in from below
// the screen, hide() slides it out and takes it away; a tap on the screen
// above the sheet cancels. Used once: after cancel or done it takes no more
// touches. Main thread only.
class RNTPickerView : public ui::View,
                      public ui::PickerViewDataSource,
                      public ui::PickerViewDelegate,
                      public ui::GestureRecognizerDelegate {
public:
    static constexpr double kSlideDuration = 0.3;
    static constexpr ui::Float kToolbarHeight = 44;

    // Not yet shown.
    static std::shared_ptr<RNTPickerView> initWithStringArr(std::vector<std::string> items, const std::string& title);
    RNTPickerView(std::vector<std::string> items, const std::string& title);

    std::shared_ptr<RNTPickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RNTPickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::PickerView>& pickerV() const { return pickerV_; }
    const std::shared_ptr<ui::View>& bottomV() const { return bottomV_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    int bottomHeight() const { return bottomHeight_; }
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    int selectIndex() const { return selectIndex_; }

    // Adds the sheet to the key window and slides it in.
    void show();
    // Slides it out and removes it from its window 0.3 s after the call.
    void hide();
    // Stops taking touches, then hides.
    void cancelClick();
    void tapClick() { cancelClick(); }
    // Cancels, then reports selectIndex.
    void OKClick();

    // --- picker ---
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int component) override;
    void pickerViewDidSelectRow(ui::PickerView&, int row, int component) override;

    // Taps on the sheet itself (the picker, the bar) do not cancel.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

private:
    void wire();

    std::weak_ptr<RNTPickerViewDelegate> delegate_;
    std::vector<std::string> dataArray_;
    std::string title_;
    int bottomHeight_ = 0;
    int selectIndex_ = 0;
    std::shared_ptr<ui::View> bottomV_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::PickerView> pickerV_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};
