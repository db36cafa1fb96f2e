#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/rnt_picker_view.h"

// Told the row chosen with the done item.
class DEZPickerViewDelegate {
public:
    virtual ~DEZPickerViewDelegate() = default;
    virtual void DEZPickerViewDidSelectIndex(int /*index*/) {}
};

// The wallet's bottom picker sheet: RNTPickerView's sheet (first row
// selected, slides in over 0.3 s, cancel or a tap above it hides it without
// a call) reporting to its own delegate. Whoever shows it keeps it.
// Main thread only.
class DEZPickerView : public RNTPickerViewDelegate, public std::enable_shared_from_this<DEZPickerView> {
public:
    static std::shared_ptr<DEZPickerView> initWithStringArr(std::vector<std::string> items, const std::string& title);

    std::shared_ptr<DEZPickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DEZPickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<RNTPickerView>& sheet() const { return sheet_; }

    void show() { sheet_->show(); }
    void hide() { sheet_->hide(); }

    void RNTPickerViewDidSelectIndex(int index) override;

private:
    std::shared_ptr<RNTPickerView> sheet_;
    std::weak_ptr<DEZPickerViewDelegate> delegate_;
};
