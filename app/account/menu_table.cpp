/*
 * Builds a table for the given screen, wires its data source and delegate, adds it to the screen's
 * view and returns it.
 */
#include "app/account/menu_table.h"

#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

std::shared_ptr<ui::TableView> addMenuTable(ui::ViewController& screen, ui::TableViewStyle style,
                                            const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                                            const std::shared_ptr<ui::TableViewDelegate>& delegate) {
    // Width follows the view, height the main screen: 568 high gives 568 - 64 = 504.
    auto table = std::make_shared<ui::TableView>(
        ui::Rect(0, 0, screen.view()->bounds().width(), ui::Screen::main().bounds().height() - 64), style);
    table->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    screen.view()->addSubview(table);
    return table;
}
