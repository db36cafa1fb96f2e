#pragma once

#include "app/account/profile/profile_editor.h"

// The sex chooser: "男" ("1") and "女" ("2"); the stored one carries a mark,
// tapping it pops without a request. Main thread only.
class KQ_SettingSexViewController : public ProfileEditor {
public:
    void viewDidLoad() override;

    // The marked row, or -1 when the stored value marks none.
    static int chosenRow(const std::string& sex);

protected:
    bool hasSaveButton() const override { return false; }
    bool hasHeaderBand() const override { return false; }
    int rowCount() const override { return 2; }
    std::shared_ptr<ui::View> rowContent(int) override { return nullptr; }
    void configureCell(ui::TableViewCell& cell, int row) override;
    void didSelectRow(int row) override;
};
