#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/messaging/buddy.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class IndexedCollation;
}
class ChatModel;
class KQ_ChooseViewController;

// How a chooser reports to its opener. Both operations are optional: the
// default bodies say "not answered" (nothing / false), so a chooser asks
// only delegates that override them.
class KQ_ChooseViewDelegate {
public:
    virtual ~KQ_ChooseViewDelegate() = default;
    // The records to list; nothing when the delegate does not answer.
    virtual std::optional<std::vector<platform::im::Buddy>> viewControllerLoadDataSource(
        KQ_ChooseViewController& /*chooser*/) {
        return std::nullopt;
    }
    // Choosing finished with the chosen records (nothing for a forwarding
    // chooser, which reports only that it sent). Answers whether the
    // delegate handles the report: false (the default) is "not answered".
    virtual bool viewControllerDidFinishSelectedSources(
        KQ_ChooseViewController& /*chooser*/, const std::optional<std::vector<platform::im::Buddy>>& /*sources*/) {
        return false;
    }
};

// The base of the buddy choosers: the messaging buddies filed into the
// index sections of their display names, section headers and index, a
// right-hand choose/done button, and the delegate report. Subclasses
// replace loadDataSource, doneAction, the rows, the choosability and the
// selection handlers; they keep the table, the sections, the index,
// sortRecords and sectionForString. Main thread.
class KQ_ChooseViewController : public KQ_BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    using Section = std::vector<platform::im::Buddy>;
    // The text by which a record is filed: given the record's contact row
    // (its nickname holding the display name).
    using ObjectComparisonStringBlock = std::function<std::string(const ChatModel& row)>;
    // Orders two records of one section: true when the first goes before.
    using ComparisonObjectSelector =
        std::function<bool(const platform::im::Buddy& first, const platform::im::Buddy& second)>;

    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Float kSectionHeaderHeight = 22;
    static constexpr ui::Color kSectionHeaderColor = ui::Color::rgba(0.88, 0.88, 0.88);
    static constexpr ui::Float kRightButtonWidth = 60;
    static constexpr ui::Float kRightButtonHeight = 40;
    static constexpr const char* kDefaultCellIdentifier = "Cell";

    KQ_ChooseViewController();
    ~KQ_ChooseViewController() override;

    // The display name of a buddy: the contact row's remark unless empty,
    // "NULL" or "null"; else its nickname unless empty; else the account.
    static std::string displayName(const std::optional<ChatModel>& row, const std::string& account);

    std::shared_ptr<KQ_ChooseViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_ChooseViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<ui::TableView> tableView();
    std::vector<Section>& dataSource() { return dataSource_; }
    std::vector<std::string>& sectionTitles() { return sectionTitles_; }
    std::vector<ui::IndexPath>& selectedIndexPaths() { return selectedIndexPaths_; }
    const ui::IndexedCollation* indexCollation() const { return indexCollation_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }

    bool defaultEditing() const { return defaultEditing_; }
    void setDefaultEditing(bool editing) { defaultEditing_ = editing; }
    bool showAllIndex() const { return showAllIndex_; }
    void setShowAllIndex(bool show) { showAllIndex_ = show; }

    void setObjectComparisonStringBlock(ObjectComparisonStringBlock block) {
        objectComparisonStringBlock_ = std::move(block);
    }
    void setComparisonObjectSelector(ComparisonObjectSelector block) { comparisonObjectSelector_ = std::move(block); }
    void setViewDidLoadBlock(std::function<void(KQ_ChooseViewController&)> block) {
        viewDidLoadBlock_ = std::move(block);
    }
    void setCellForRowAtIndexPath(
        std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView&, const ui::IndexPath&)> block) {
        cellForRowAtIndexPath_ = std::move(block);
    }
    void setHeightForRowAtIndexPathCompletion(std::function<ui::Float(const platform::im::Buddy&)> block) {
        heightForRowAtIndexPathCompletion_ = std::move(block);
    }
    void setDidSelectRowAtIndexPathCompletion(std::function<void(const platform::im::Buddy&)> block) {
        didSelectRowAtIndexPathCompletion_ = std::move(block);
    }

    // The filing both buddy choosers use: by the index letter of the
    // display name (a Chinese name by its pinyin initial, as the phone's
    // Chinese collation files it; anything else without a letter under
    // "#"), and within a section by account, ignoring case.
    void useDisplayNameFiling();

    // Files the records into one array per collation section (the titles
    // become sectionTitles): by objectComparisonStringBlock over each
    // record's contact row, ordered by comparisonObjectSelector. Without
    // the filing block every section stays empty.
    std::vector<Section> sortRecords(const std::vector<platform::im::Buddy>& records);
    // The collation's section of the upper-cased text; -1 for an absent or
    // empty text.
    int sectionForString(const std::optional<std::string>& text) const;
    // The record at an index path of dataSource; nothing outside it.
    const platform::im::Buddy* recordAt(const ui::IndexPath& indexPath) const;

    // Asks the delegate for the records, files them and reloads.
    virtual void loadDataSource();
    // The right button: flips its selected state; entering editing on
    // selection, leaving it and finishing on deselection (finishing at once
    // with defaultEditing).
    virtual void chooseAction();
    // Reports the records at selectedIndexPaths in choosing order to a
    // delegate that answers, then pops (animated) in any case.
    virtual void doneAction();

    void viewDidLoad() override;

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title, int index) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    // A header view of the grey strip with the title label; for subclasses
    // that add sections of their own.
    static std::shared_ptr<ui::View> makeSectionHeader(const std::string& title, ui::Float height);
    bool sectionHasRows(int section) const;

private:
    void makeRightButton();

    std::weak_ptr<KQ_ChooseViewDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<Section> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::vector<ui::IndexPath> selectedIndexPaths_;
    const ui::IndexedCollation* indexCollation_ = nullptr;
    std::shared_ptr<ui::Button> rightButton_;
    bool defaultEditing_ = false;
    bool showAllIndex_ = false;
    ObjectComparisonStringBlock objectComparisonStringBlock_;
    ComparisonObjectSelector comparisonObjectSelector_;
    std::function<void(KQ_ChooseViewController&)> viewDidLoadBlock_;
    std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView&, const ui::IndexPath&)> cellForRowAtIndexPath_;
    std::function<ui::Float(const platform::im::Buddy&)> heightForRowAtIndexPathCompletion_;
    std::function<void(const platform::im::Buddy&)> didSelectRowAtIndexPathCompletion_;
};
