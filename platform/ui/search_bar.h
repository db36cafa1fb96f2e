#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/bar_types.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_types.h"
#include "platform/ui/view.h"

namespace ui {

class SearchBar;

// Every method is optional.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& /*searchBar*/) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& /*searchBar*/) {}
    virtual bool searchBarShouldEndEditing(SearchBar& /*searchBar*/) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& /*searchBar*/) {}
    // After the user changed the text (typing, deleting, the clear button);
    // not for setText.
    virtual void searchBarTextDidChange(SearchBar& /*searchBar*/, const std::string& /*searchText*/) {}
    // `range` in UTF-16 units of the current text; false refuses the edit.
    virtual bool searchBarShouldChangeTextInRange(SearchBar& /*searchBar*/, Range /*range*/,
                                                  const std::string& /*text*/) {
        return true;
    }
    // The keyboard's search (return) key.
    virtual void searchBarSearchButtonClicked(SearchBar& /*searchBar*/) {}
    virtual void searchBarCancelButtonClicked(SearchBar& /*searchBar*/) {}
    virtual void searchBarBookmarkButtonClicked(SearchBar& /*searchBar*/) {}
    virtual void searchBarResultsListButtonClicked(SearchBar& /*searchBar*/) {}
    virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar& /*searchBar*/, int /*selectedScope*/) {}
};

enum class SearchBarStyle { Default, Prominent, Minimal };

// A search field on a bar, with an optional cancel button.
//
// Views: the bar holds one container view (subviews()[0]) whose subviews
// are, back to front, the background image view, the search field and the
// cancel button; they can be reached with backgroundImageView(),
// searchField() and cancelButton(). Layout: the field 28 points high,
// centred vertically, 8 points from the left, up to 8 points from the right
// or from the cancel button, which (while shown) ends 8 points from the
// right edge.
//
// Editing goes through the field: becoming first responder asks
// searchBarShouldBeginEditing, typing asks searchBarShouldChangeTextInRange
// and reports searchBarTextDidChange, the return key reports
// searchBarSearchButtonClicked (the field stays first responder). As on
// the phone, the cancel button is disabled when the field stops being first
// responder while the button shows, and enabled again when editing begins
// or the button is shown again; enable it by hand to keep it usable.
class SearchBar : public View {
public:
    static constexpr Float kDefaultHeight = 44;
    static constexpr Float kFieldHeight = 28;
    static constexpr Float kMargin = 8;

    explicit SearchBar(const Rect& frame = Rect(0, 0, 320, kDefaultHeight));
    ~SearchBar() override;

    const std::string& text() const;
    // Sends nothing to the delegate.
    void setText(std::string text);
    const std::optional<std::string>& placeholder() const;
    void setPlaceholder(std::optional<std::string> placeholder);
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> prompt) { prompt_ = std::move(prompt); }

    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows) { setShowsCancelButton(shows, false); }
    void setShowsCancelButton(bool shows, bool animated);
    bool showsBookmarkButton() const { return showsBookmarkButton_; }
    void setShowsBookmarkButton(bool shows) { showsBookmarkButton_ = shows; }
    bool showsSearchResultsButton() const { return showsSearchResultsButton_; }
    void setShowsSearchResultsButton(bool shows) { showsSearchResultsButton_ = shows; }
    bool showsScopeBar() const { return showsScopeBar_; }
    void setShowsScopeBar(bool shows) { showsScopeBar_ = shows; }
    const std::vector<std::string>& scopeButtonTitles() const { return scopeTitles_; }
    void setScopeButtonTitles(std::vector<std::string> titles) { scopeTitles_ = std::move(titles); }
    int selectedScopeButtonIndex() const { return selectedScope_; }
    void setSelectedScopeButtonIndex(int index) { selectedScope_ = index; }

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    SearchBarStyle searchBarStyle() const { return searchBarStyle_; }
    void setSearchBarStyle(SearchBarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    // The bar's colour behind the field; none: RGB(201, 201, 206).
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    // Drawn stretched over the bar instead of its colour.
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image);
    ImagePtr searchFieldBackgroundImageForState(ControlState state) const;
    void setSearchFieldBackgroundImage(ImagePtr image, ControlState state);

    // Passed to the field.
    KeyboardType keyboardType() const;
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const;
    void setReturnKeyType(ReturnKeyType type);
    TextAutocorrectionType autocorrectionType() const;
    void setAutocorrectionType(TextAutocorrectionType type);
    TextAutocapitalizationType autocapitalizationType() const;
    void setAutocapitalizationType(TextAutocapitalizationType type);
    std::shared_ptr<View> inputAccessoryView() const override;
    void setInputAccessoryView(std::shared_ptr<View> view);

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<View>& containerView() const { return container_; }
    const std::shared_ptr<ImageView>& backgroundImageView() const { return background_; }
    const std::shared_ptr<TextField>& searchField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

    // First responder: the field's.
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isEditing() const;

    // --- Drivers ---
    // The search key (as the keyboard's return key): tells the delegate.
    void pressSearchButton();
    // A tap on the cancel button: tells the delegate when the button shows
    // and is enabled; false otherwise.
    bool pressCancelButton();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

private:
    class Bridge;
    friend class Bridge;

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<View> container_;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;

    std::optional<std::string> prompt_;
    bool showsCancelButton_ = false;
    bool showsBookmarkButton_ = false;
    bool showsSearchResultsButton_ = false;
    bool showsScopeBar_ = false;
    std::vector<std::string> scopeTitles_;
    int selectedScope_ = 0;
    BarStyle barStyle_ = BarStyle::Default;
    SearchBarStyle searchBarStyle_ = SearchBarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    ImagePtr backgroundImage_;
    std::map<unsigned, ImagePtr> fieldBackgrounds_;
};

}  // namespace ui
