/*
 * Builds a small two-level screen that exercises common controls: a greeting, a text field, a
 * button, a switch and a table. viewDidLoad() lays them out and connects their handlers, and the
 * controller itself serves as the table's data source and delegate. Typing in the field and
 * answering the alert both write to the greeting label. Tapping a row pushes a detail screen that
 * shows the chosen title.
 */
#include "tests/support/sample_screen.h"

#include "platform/ui/bar_button_item.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/toast.h"

namespace {

// Registration and dequeuing must use this same identifier.
constexpr char kRowIdentifier[] = "SampleRow";
constexpr char kWelcome[] = "Welcome to Vimbo";
constexpr ui::Float kMargin = 16;

}  // namespace

// --- SampleScreenController ---

SampleScreenController::SampleScreenController() { setTitle("Vimbo"); }

// The row count, the cell texts and the selection all read this one list, so an added title needs
// no other change.
const std::vector<std::string>& SampleScreenController::rowTitles() {
    static const std::vector<std::string> titles = {
        "Bus lines", "Weather", "City news", "公交 Bus 路线", "Parking", "Libraries",
        "Hospitals", "Ferries", "Museums",   "Parks",        "Markets", "Cinemas",
    };
    return titles;
}

void SampleScreenController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    // The content starts below the navigation bar.
    setEdgesForExtendedLayout(ui::RectEdge::None);
    const ui::Float width = root->bounds().width();
    // A 320-point wide view leaves 288 points between the two margins.
    const ui::Float inner = width - 2 * kMargin;
    const auto flexibleWidth = ui::AutoresizingMask::FlexibleWidth;

    greeting_ = std::make_shared<ui::Label>(ui::Rect{kMargin, 16, inner, 24});
    greeting_->setText(kWelcome);
    greeting_->setFont(ui::Font::boldSystemFont(20));
    // Frames are worked out once from the bounds at load time; the mask lets the width follow
    // later changes of the parent view.
    greeting_->setAutoresizingMask(flexibleWidth);
    root->addSubview(greeting_);

    nameField_ = std::make_shared<ui::TextField>(ui::Rect{kMargin, 52, inner, 36});
    nameField_->setPlaceholder("Your name");
    nameField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    nameField_->setReturnKeyType(ui::ReturnKeyType::Done);
    nameField_->setAutoresizingMask(flexibleWidth);
    root->addSubview(nameField_);

    alertButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    alertButton_->setFrame({kMargin, 98, 120, 36});
    alertButton_->setTitle("Show alert", ui::ControlState::Normal);
    root->addSubview(alertButton_);

    // The label ends 60 points short of the right margin to leave room for the switch on the same
    // line.
    switchLabel_ = std::make_shared<ui::Label>(ui::Rect{kMargin, 146, inner - 60, 31});
    switchLabel_->setText("Notifications");
    root->addSubview(switchLabel_);
    switch_ = std::make_shared<ui::Switch>(ui::Rect{width - kMargin - ui::Switch::kSize.width, 146, 0, 0});
    // A flexible left margin keeps the switch at the right edge when the width changes.
    switch_->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin);
    root->addSubview(switch_);

    // The switch row ends at 146 + 31 = 177, so the table begins 12 points below it and takes the
    // remaining height.
    const ui::Float tableTop = 189;
    table_ = std::make_shared<ui::TableView>(
        ui::Rect{0, tableTop, width, root->bounds().height() - tableTop}, ui::TableViewStyle::Plain);
    table_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    // Registered before the data source is set, so the identifier is known by the time cells are
    // asked for.
    table_->registerClass<ui::TableViewCell>(kRowIdentifier);
    root->addSubview(table_);

    // The shared pointer from self() is cast down to this class first, because the table's two
    // interfaces are reached from there.
    auto me = self();
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(
        std::static_pointer_cast<SampleScreenController>(me)));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(
        std::static_pointer_cast<SampleScreenController>(me)));

    // The field stores the handler, so a strong pointer to the field inside it would keep the
    // field alive through itself. Weak pointers avoid that, and the handler does nothing once
    // either view is gone.
    std::weak_ptr<ui::Label> greeting = greeting_;
    std::weak_ptr<ui::TextField> field = nameField_;
    nameField_->addTarget(
        me,
        [greeting, field] {
            auto label = greeting.lock();
            auto f = field.lock();
            if (!label || !f) return;
            // Typing "Ann" gives "Hello, Ann"; clearing the field brings the welcome text back.
            label->setText(f->text().empty() ? std::string(kWelcome) : "Hello, " + f->text());
        },
        ui::ControlEvents::EditingChanged);
    // The return key ends editing.
    nameField_->addTarget(me, [] {}, ui::ControlEvents::EditingDidEndOnExit);
    alertButton_->addTarget(me, [this] { showAlert(); }, ui::ControlEvents::TouchUpInside);

    // The handler captures nothing, so it does not depend on this screen still existing.
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "Toast", ui::BarButtonItemStyle::Plain, [](ui::BarButtonItem&) { ui::Toast::show("Hello from Vimbo"); }));
}

void SampleScreenController::showAlert() {
    auto alert = ui::AlertView::create("Hello", "Pick an answer.", {}, "Cancel", {"OK"});
    // The alert's handler may run after the screen has gone, so it holds the label weakly and then
    // skips the update.
    std::weak_ptr<ui::Label> greeting = greeting_;
    // The index is turned back into the button's title, so choosing OK shows "Alert answered: OK";
    // an index without a title shows "?".
    alert->setClickHandler([greeting](ui::AlertView& shown, int index) {
        if (auto label = greeting.lock())
            label->setText("Alert answered: " + shown.buttonTitleAtIndex(index).value_or("?"));
    });
    alert->show();
}

// The titles all sit in section 0, which has twelve rows; another section would be empty.
int SampleScreenController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? static_cast<int>(rowTitles().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> SampleScreenController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // A reused cell can still carry another row's content, so the text and accessory are set again
    // here. For a row outside the list the text is left as it was.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier, indexPath);
    const auto& titles = rowTitles();
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(titles.size()))
        cell->textLabel()->setText(titles[static_cast<std::size_t>(indexPath.row)]);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

std::optional<std::string> SampleScreenController::tableViewTitleForHeaderInSection(ui::TableView&, int) {
    return "Places";
}

void SampleScreenController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
    // Done before the range check, so the highlight fades even when nothing is pushed.
    tableView.deselectRow(indexPath, true);
    const auto& titles = rowTitles();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(titles.size())) return;
    // Without a navigation controller around this screen, a tap has no further effect.
    if (auto nav = navigationController())
        nav->pushViewController(
            std::make_shared<SampleDetailController>(titles[static_cast<std::size_t>(indexPath.row)]), true);
}

// --- SampleDetailController ---

SampleDetailController::SampleDetailController(std::string topic) : topic_(std::move(topic)) { setTitle(topic_); }

// Uses the topic stored by the constructor, since the view is built later than the controller:
// "Parks" reads "You picked Parks."
void SampleDetailController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(ui::Color::groupTableViewBackground());
    setEdgesForExtendedLayout(ui::RectEdge::None);
    label_ = std::make_shared<ui::Label>(ui::Rect{kMargin, 24, root->bounds().width() - 2 * kMargin, 60});
    label_->setNumberOfLines(0);
    label_->setText("You picked " + topic_ + ".");
    label_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    root->addSubview(label_);
}

// The navigation controller supplies the bar for the title and the Toast button, and it is what
// lets a row tap push the detail screen.
std::shared_ptr<ui::NavigationController> makeSampleScreen() {
    return std::make_shared<ui::NavigationController>(std::make_shared<SampleScreenController>());
}
