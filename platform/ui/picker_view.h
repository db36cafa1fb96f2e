#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/view.h"

namespace ui {

class PickerView;

// A height or width the delegate leaves to the picker.
inline constexpr Float kPickerViewAutomaticDimension = -1;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& pickerView) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView& pickerView, int component) = 0;
};

// Every method is optional. A row shows the delegate's view, else its
// attributed title, else its title, else nothing.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // Automatic: the width left over shared equally.
    virtual Float pickerViewWidthForComponent(PickerView& /*pickerView*/, int /*component*/) {
        return kPickerViewAutomaticDimension;
    }
    // Automatic: 32 points.
    virtual Float pickerViewRowHeightForComponent(PickerView& /*pickerView*/, int /*component*/) {
        return kPickerViewAutomaticDimension;
    }
    virtual std::optional<std::string> pickerViewTitleForRow(PickerView& /*pickerView*/, int /*row*/,
                                                             int /*component*/) {
        return std::nullopt;
    }
    virtual std::optional<AttributedString> pickerViewAttributedTitleForRow(PickerView& /*pickerView*/, int /*row*/,
                                                                            int /*component*/) {
        return std::nullopt;
    }
    // `reusingView`: the view this row slot showed before, if any.
    virtual std::shared_ptr<View> pickerViewViewForRow(PickerView& /*pickerView*/, int /*row*/, int /*component*/,
                                                       std::shared_ptr<View> /*reusingView*/) {
        return nullptr;
    }
    // The user brought a row to the middle (not sent for selectRow).
    virtual void pickerViewDidSelectRow(PickerView& /*pickerView*/, int /*row*/, int /*component*/) {}
};

// Spinning wheels (components) of rows with one selected row each, shown in
// the middle band. Counts are asked for at the first layout or query and at
// reloadAllComponents / reloadComponent; the selection is then kept within
// the rows (row 0 when a component gains rows, −1 while it has none). Only
// the rows around the selection that fit the height get views.
//
// Touches: a vertical drag on a component moves its selection by the
// distance over the row height (rounded); a tap above or below the middle
// band selects the row there. Both tell the delegate, as spinToRow does.
class PickerView : public View {
public:
    static constexpr Float kDefaultHeight = 216;
    static constexpr Float kDefaultRowHeight = 32;

    explicit PickerView(const Rect& frame = Rect(0, 0, 320, kDefaultHeight));

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    Size rowSizeForComponent(int component);

    void reloadAllComponents();
    void reloadComponent(int component);

    // In code: the delegate hears nothing. Rows outside the component are
    // clamped into it.
    void selectRow(int row, int component, bool animated);
    // −1 when the component has no rows or does not exist.
    int selectedRowInComponent(int component);
    // The view showing the row, while it is on screen.
    std::shared_ptr<View> viewForRow(int row, int component);

    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows) {
        showsSelectionIndicator_ = shows;
        setNeedsDisplay();
    }

    // --- Drivers ---
    // The user turned the wheel to `row` (clamped): selects it and tells the
    // delegate. False for a component that does not exist or has no rows.
    bool spinToRow(int row, int component);
    // By `rows` rows from the current selection.
    bool spinBy(int rows, int component);

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    Size sizeThatFits(Size size) const override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    void ensureLoaded();
    void loadComponent(int component);
    std::vector<Rect> componentFrames();
    Float rowHeightFor(int component);
    void rebuildRows();
    std::shared_ptr<View> makeRowView(int row, int component, std::shared_ptr<View> reusing);
    int componentAt(Point point);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool loaded_ = false;
    bool busy_ = false;
    std::vector<int> rows_;
    std::vector<int> selected_;
    bool showsSelectionIndicator_ = true;
    std::vector<std::shared_ptr<View>> columns_;
    // Shown row views by (component, row).
    std::map<std::pair<int, int>, std::shared_ptr<View>> rowViews_;
    // Touch tracking.
    int touchComponent_ = -1;
    Point touchStart_;
};

}  // namespace ui
