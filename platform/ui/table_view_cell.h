#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/bitmask.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace ui {

class TableView;
template <class Cell, class Owner>
class ListCellTouches;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
// Delete | Insert together is the multiple-selection style: the rows show
// selection marks while editing and a tap toggles their selection.
enum class TableViewCellEditingStyle : unsigned { None = 0, Delete = 1 << 0, Insert = 1 << 1 };
UI_BITMASK_OPERATORS(TableViewCellEditingStyle)
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// A row of a table view.
//
// Subviews, back to front: backgroundView, selectedBackgroundView (while
// selected or highlighted), the swipe buttons (while shown), contentView,
// the editing control, the accessory and the separator line. Put your own
// views into contentView().
//
// Layout (layoutSubviews), with W × H the cell's size:
// - The separator, when the table shows one, is 1/scale high at the bottom
//   and contentView ends above it.
// - The accessory sits 15 points from the right edge, centred vertically;
//   contentView ends 10 points left of it. Glyph sizes: disclosure 8 × 13,
//   checkmark 14 × 11, detail button 22 × 22, detail disclosure 22 + 10 + 8
//   wide. An accessoryView keeps its own size.
// - While editing with an editing style (and shouldIndentWhileEditing) the
//   editing control takes the left 38 points; while the swipe buttons show,
//   the accessory and the editing control hide and contentView moves left
//   by the buttons' width.
// - Inside contentView (w × h): the image at x 15 at its own size (at most h
//   high), centred vertically; the labels start 15 points after it (or at
//   15, plus indentationLevel × indentationWidth) and end 15 points before
//   w. Default: textLabel fills that width and h. Subtitle: textLabel above
//   detailTextLabel, each one line of its font high, the pair centred.
//   Value1: textLabel left, detailTextLabel right-aligned at the right end,
//   both as wide as their texts (the text label gives way). Value2: a
//   right-aligned textLabel column 67 points wide, then detailTextLabel 6
//   points after it to the end.
class TableViewCell : public View {
public:
    static constexpr Float kDefaultHeight = 44;
    static constexpr Float kEditingControlWidth = 38;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::optional<std::string> reuseIdentifier = std::nullopt);
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // Empty for the Default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Created on first use: a grey view (RGB 217, 217, 217) for the selection
    // styles other than None.
    std::shared_ptr<View> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Replaces the accessory type's glyph when set.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // What shows while editing.
    TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
    void setEditingAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& editingAccessoryView() const { return editingAccessoryView_; }
    void setEditingAccessoryView(std::shared_ptr<View> view);
    // The button of the detail accessory types (taps report to the table's
    // delegate); empty for the other types.
    std::shared_ptr<Button> accessoryButton() const { return accessoryButton_; }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // The style the table gave this row for editing.
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    bool shouldIndentWhileEditing() const { return shouldIndentWhileEditing_; }
    void setShouldIndentWhileEditing(bool indent);
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows) { showsReorderControl_ = shows; }

    // The swipe buttons (delete confirmation or the row's edit actions),
    // rightmost first; empty unless shown.
    const std::vector<std::shared_ptr<Button>>& editActionButtons() const { return swipeButtons_; }
    bool showingDeleteConfirmation() const { return !swipeButtons_.empty(); }

    // Overrides the table's separator inset for this row.
    const std::optional<EdgeInsets>& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<EdgeInsets> insets);
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    Float indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(Float width);

    // The table showing the cell (empty while in the reuse pool).
    std::shared_ptr<TableView> tableView() const { return table_.lock(); }

    // Called by dequeueReusableCellWithIdentifier before the cell is handed
    // out again: clears highlight, selection, editing and swipe state.
    // Subclasses that override it call this one.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // The separator line as laid out (hidden when the table shows none).
    const std::shared_ptr<View>& separatorView() const { return separator_; }

private:
    friend class TableView;

    // Routes this cell's touches to its table.
    ListCellTouches<TableViewCell, TableView> touchRouting();

    // Table side.
    void attach(const std::shared_ptr<TableView>& table) { table_ = table; }
    void detach() { table_.reset(); }
    void setSeparator(bool shown, const Color& color, const EdgeInsets& insets);
    void setEditingStyleForTable(TableViewCellEditingStyle style);
    void showSwipeButtons(std::vector<std::shared_ptr<Button>> buttons);
    void hideSwipeButtons();

    void updateSelectionAppearance();
    void updateAccessory();
    void setLabelsHighlighted(bool highlighted);
    std::shared_ptr<View> makeGlyph(TableViewCellAccessoryType type);
    Size accessorySize() const;
    std::shared_ptr<View> currentAccessory() const;

    TableViewCellStyle style_;
    std::optional<std::string> reuseIdentifier_;
    std::weak_ptr<TableView> table_;

    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<View> editingControl_;

    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> editingAccessoryView_;
    // The glyph or button standing for the current accessory type.
    std::shared_ptr<View> accessoryGlyph_;
    std::shared_ptr<Button> accessoryButton_;
    // The accessory view currently in the subviews.
    std::shared_ptr<View> shownAccessory_;

    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
    bool shouldIndentWhileEditing_ = true;
    bool showsReorderControl_ = false;
    std::vector<std::shared_ptr<Button>> swipeButtons_;

    bool separatorShown_ = false;
    EdgeInsets tableSeparatorInset_;
    std::optional<EdgeInsets> separatorInset_;
    int indentationLevel_ = 0;
    Float indentationWidth_ = 10;
    bool touchDown_ = false;
};

}  // namespace ui
