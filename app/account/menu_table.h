#pragma once

#include <memory>

#include "platform/ui/table_view.h"

namespace ui {
class ViewController;
}

// The table of the account's menu screens (centre, settings, profile and its
// editors): the screen's width, the screen's height less the bars, on the
// grey band colour, fed and told by `screen`, added to its view.
std::shared_ptr<ui::TableView> addMenuTable(ui::ViewController& screen, ui::TableViewStyle style,
                                            const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                                            const std::shared_ptr<ui::TableViewDelegate>& delegate);

template <class Screen>
std::shared_ptr<ui::TableView> addMenuTable(const std::shared_ptr<Screen>& screen, ui::TableViewStyle style) {
    return addMenuTable(*screen, style, std::static_pointer_cast<ui::TableViewDataSource>(screen),
                        std::static_pointer_cast<ui::TableViewDelegate>(screen));
}
