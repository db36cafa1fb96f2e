#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/color.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class Switch;
class TableViewCell;
}  // namespace ui

// What the messaging settings' table pages share: a plain table filling the
// view with the screen as its data source and delegate, rows 50 points
// high, switches at the right of a row, and the footer with one wide button
// under a hairline. Main thread.
class SettingsTableScreen : public KQ_BaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Float kFooterHeight = 80;

    std::shared_ptr<ui::TableView> tableView();
    void viewDidLoad() override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }

    // A cell of identifier "Cell" in `style`, made when none is free.
    std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, ui::TableViewCellStyle style);
    // Adds the switch to the cell's content, its right edge 10 points inside
    // the table's width, centred vertically; the cell has no accessory.
    void placeSwitch(ui::TableViewCell& cell, const std::shared_ptr<ui::Switch>& control);
    // The 80-point footer: a light-grey hairline from 10 points, and a
    // button 40 points in, 20 down, 40 high and 80 narrower than the table.
    static std::shared_ptr<ui::View> makeFooter(ui::Float width, ui::Color colour, const std::string& title,
                                                std::shared_ptr<ui::Button>* button);

protected:
    SettingsTableScreen() = default;
    // The page's pushes: deselect, then push with animation.
    void pushPage(const std::shared_ptr<ui::ViewController>& page);

private:
    std::shared_ptr<ui::TableView> tableView_;
};
