#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

// A screen for the console and driver tests, made of
// plain toolkit controls that exercise the console, the renderer and the
// drivers at work. A titled screen with a greeting label, a name field, a
// button that shows an alert (its answer goes into the greeting), a switch,
// a "Toast" bar button and a table whose rows push a detail screen.
class SampleScreenController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    SampleScreenController();

    static const std::vector<std::string>& rowTitles();

    const std::shared_ptr<ui::Label>& greetingLabel() const { return greeting_; }
    const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<ui::Button>& alertButton() const { return alertButton_; }
    const std::shared_ptr<ui::Switch>& notificationsSwitch() const { return switch_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void showAlert();

    std::shared_ptr<ui::Label> greeting_;
    std::shared_ptr<ui::TextField> nameField_;
    std::shared_ptr<ui::Button> alertButton_;
    std::shared_ptr<ui::Label> switchLabel_;
    std::shared_ptr<ui::Switch> switch_;
    std::shared_ptr<ui::TableView> table_;
};

// What a row of the sample screen pushes: its title and a line of text.
class SampleDetailController : public ui::ViewController {
public:
    explicit SampleDetailController(std::string topic);

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    void viewDidLoad() override;

private:
    std::string topic_;
    std::shared_ptr<ui::Label> label_;
};

// The sample screen inside a navigation controller, ready to be a window's
// root.
std::shared_ptr<ui::NavigationController> makeSampleScreen();
