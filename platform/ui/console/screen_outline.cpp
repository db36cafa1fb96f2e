/*
 * Renders what is on screen as indented text, one line for each thing a person could read or use,
 * with short handles such as [b3] for views to act on. render() lays the screen out, starts
 * handles afresh when the top view controller has changed, and sends a Walker down the view tree.
 * The Walker picks a branch by the view's type, and assign() records each handle with a weak
 * reference to its view. viewForHandle(), handleFor() and firstTable() answer from what the
 * renders left behind, so render() has to come first.
 */
#include "platform/ui/console/screen_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/date/date_formatter.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/control.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/driver/view_finder.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/map/callout_view.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/remote_video_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/slider.h"
#include "platform/ui/switch.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/toast.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/waveform_player_view.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Counted in UTF-8 bytes after the replacements in clean(); the ellipsis comes on top.
constexpr std::size_t kMaxTextBytes = 80;

// One line, at most about 80 bytes, never cut inside a character.
std::string clean(std::string_view text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n')
            out += "↵";
        else if (ch == '\r' || ch == '\t')
            out += ' ';
        else
            out += ch;
    }
    if (out.size() > kMaxTextBytes) {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut steps back to the
        // start of one. With 30 three-byte characters, 90 bytes, the cut moves from 80 to 78 and
        // 26 whole characters remain before the ellipsis.
        std::size_t cut = kMaxTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out = out.substr(0, cut) + "…";
    }
    return out;
}

// The quotes keep screen text apart from the outline's own words and make an empty text visible as
// "".
std::string quoted(std::string_view text) { return "\"" + clean(text) + "\""; }

// Looks at the view's own flags only. Hidden ancestors need no test, because walk() stops at them
// and does not reach their subviews.
bool shows(const View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

// Unlike shows(), this does not prune plain containers: walk() still goes through one that is off
// screen, as its subviews may lie elsewhere.
bool onScreen(const View& view) { return !ViewFinder::visibleRectInWindow(view).isEmpty(); }

// %g drops trailing zeros and keeps six significant digits: 320 prints as "320", 0.5 as "0.5".
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// An attributed text, when set, takes precedence over the plain one.
std::string labelText(const Label& label) {
    return label.attributedText() ? label.attributedText()->string() : label.text();
}

std::string accessoryMark(TableViewCellAccessoryType type) {
    switch (type) {
        case TableViewCellAccessoryType::DisclosureIndicator: return " >";
        case TableViewCellAccessoryType::Checkmark: return " ✓";
        case TableViewCellAccessoryType::DetailButton: return " (i)";
        case TableViewCellAccessoryType::DetailDisclosureButton: return " (i) >";
        case TableViewCellAccessoryType::None: break;
    }
    return "";
}

// A dialog can be the view itself or the controller of the view, and both are tried. The pointer
// carries no ownership: the controller must be held elsewhere while it is used. The const_cast is
// there because the callers have a const view but need a mutable Dialog.
Dialog* dialogFor(const View& view) {
    if (auto* dialog = dynamic_cast<Dialog*>(const_cast<View*>(&view))) return dialog;
    if (auto controller = ViewController::forView(&view)) return dynamic_cast<Dialog*>(controller.get());
    return nullptr;
}

// The picker's date as its wheels show it, in its own zone (else the device's).
std::string dateText(const DatePicker& picker) {
    // If the formatter yields nothing, the raw date value is printed so the line still shows
    // something.
    platform::DateFormatter format("yyyy-MM-dd HH:mm");
    if (picker.timeZone()) format.setTimeZone(*picker.timeZone());
    const std::string text = format.string(picker.date());
    return text.empty() ? number(picker.date()) : text;
}

}  // namespace

// Builds the outline's text for one render. The methods append to text in the order they are
// called, so the order of the walk is the order of the lines.
class ScreenOutline::Walker {
public:
    explicit Walker(ScreenOutline& outline) : outline_(outline) {}

    std::string text;

    // Two spaces per level: depth 2 starts a line with four.
    void line(int depth, const std::string& content) {
        text.append(static_cast<std::size_t>(depth) * 2, ' ');
        text += content;
        text += '\n';
    }

    // Gives the view a number on first use, so call it only when its line is going to be written;
    // a handle for an unprinted view would leave a gap in the numbering.
    std::string handle(const std::shared_ptr<View>& view, char kind) {
        return "[" + outline_.assign(view, kind) + "] ";
    }

    // skip holds the subviews the caller has already printed or wants left out.
    void children(const std::shared_ptr<View>& view, int depth, const std::set<const View*>& skip = {}) {
        // A navigation bar reads first wherever it lies among its siblings.
        auto subviews = view->subviews();
        // Reorders a local copy, not the view's own list, and keeps the other subviews in their
        // order.
        std::stable_partition(subviews.begin(), subviews.end(), [](const std::shared_ptr<View>& v) {
            return std::dynamic_pointer_cast<NavigationBar>(v) != nullptr;
        });
        for (const auto& subview : subviews)
            if (subview && !skip.count(subview.get())) walk(subview, depth);
    }

    // Taps, long presses, pinches: gestures worth a handle (drags belong to
    // scrolling and edge swipes).
    static bool takesGestures(const View& view) {
        // With interaction off the view's recognizers get no touches, so it earns no handle.
        if (!view.isUserInteractionEnabled()) return false;
        for (const auto& recognizer : view.gestureRecognizers())
            if (recognizer->isEnabled() && !recognizer->isDrag()) return true;
        return false;
    }

    // Tries the kinds one after another, and the first match decides the line and whether subviews
    // are walked. The order matters: the general Control and gesture tests stand near the end so
    // they catch only what no earlier branch took. A new kind belongs above any base class it
    // shares with another branch.
    void walk(const std::shared_ptr<View>& view, int depth) {
        if (!view || !shows(*view)) return;
        View& v = *view;

        // Comes before the type tests because any view may have a controller that is a dialog.
        if (Dialog* dialog = dialogFor(v)) return this->dialog(view, *dialog, depth);
        if (auto toast = std::dynamic_pointer_cast<Toast>(view)) {
            line(depth, "toast " + quoted(toast->text()));
            return;
        }
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(view)) return this->hud(*hud, depth);
        if (auto bar = std::dynamic_pointer_cast<NavigationBar>(view)) return navigationBar(bar, depth);
        if (auto bar = std::dynamic_pointer_cast<TabBar>(view)) return tabBar(bar, depth);
        if (auto bar = std::dynamic_pointer_cast<Toolbar>(view)) {
            line(depth, "tool bar");
            children(view, depth + 1);
            return;
        }
        // The bar is one line with one handle; its inner views are not walked, apart from the
        // cancel button, which can be tapped on its own.
        if (auto bar = std::dynamic_pointer_cast<SearchBar>(view)) {
            if (!onScreen(v)) return;
            std::string content = handle(view, 'f') + "search bar " + quoted(bar->text());
            if (bar->placeholder()) content += " placeholder " + quoted(*bar->placeholder());
            if (bar->isEditing()) content += " (editing)";
            line(depth, content);
            if (bar->showsCancelButton() && bar->cancelButton()) walk(bar->cancelButton(), depth + 1);
            return;
        }
        if (auto map = std::dynamic_pointer_cast<MapView>(view)) return this->map(map, depth);
        if (auto marker = std::dynamic_pointer_cast<AnnotationView>(view)) return annotation(marker, depth);
        if (auto bubble = std::dynamic_pointer_cast<CalloutView>(view)) {
            std::string content = "bubble " + quoted(bubble->title());
            if (!bubble->subtitle().empty()) content += " " + quoted(bubble->subtitle());
            line(depth, content);
            children(view, depth + 1);
            return;
        }
        if (auto table = std::dynamic_pointer_cast<TableView>(view)) return this->table(table, depth);
        if (auto collection = std::dynamic_pointer_cast<CollectionView>(view))
            return this->collection(collection, depth);
        if (auto web = std::dynamic_pointer_cast<WebView>(view)) {
            if (!onScreen(v)) return;
            std::string content = "web view";
            if (!web->title().empty()) content += " " + quoted(web->title());
            if (web->url()) content += " " + clean(*web->url());
            line(depth, content);
            // The page's links, buttons and fields are listed without handles, since they are not
            // views. Nothing below the web view is walked.
            for (const PageElement& element : web->pageElements()) {
                switch (element.kind) {
                    case PageElement::Kind::Link: line(depth + 1, "link " + quoted(element.text)); break;
                    case PageElement::Kind::Button: line(depth + 1, "button " + quoted(element.text)); break;
                    case PageElement::Kind::Field:
                        line(depth + 1, "field " + quoted(element.text) + " " + quoted(element.value));
                        break;
                }
            }
            return;
        }
        if (auto picker = std::dynamic_pointer_cast<DatePicker>(view)) {
            if (!onScreen(v)) return;
            line(depth, handle(view, 'p') + "date picker " + dateText(*picker) + flags(v));
            return;
        }
        if (auto picker = std::dynamic_pointer_cast<PickerView>(view)) return this->picker(picker, depth);
        // A TextView would match here as well, so it is let through to its own branch, which
        // prints the text instead of a scroll position.
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
            scroll && !std::dynamic_pointer_cast<TextView>(view)) {
            if (!onScreen(v)) return;
            // Offset and content size tell how far there is to go: "scroll view at 0,120 of
            // 320×900".
            const Point offset = scroll->contentOffset();
            const Size content = scroll->contentSize();
            line(depth, handle(view, 'v') + "scroll view at " + number(offset.x) + "," + number(offset.y) + " of " +
                            number(content.width) + "×" + number(content.height));
            children(view, depth + 1);
            return;
        }
        if (auto label = std::dynamic_pointer_cast<Label>(view)) {
            // A label inside a row is already on the row's line, and one inside a control belongs
            // to the control's line. Printing either here would show the text twice.
            if (labelsAsRowText_ > 0 || ViewFinder::isPartOfControl(v)) return;
            const std::string shown = labelText(*label);
            // An empty or off-screen label gets no line, but its subviews are still walked.
            if (!shown.empty() && onScreen(v)) line(depth, handle(view, 'l') + "label " + quoted(shown));
            children(view, depth + 1);
            return;
        }
        if (auto button = std::dynamic_pointer_cast<Button>(view)) return this->button(button, depth, "button");
        if (auto field = std::dynamic_pointer_cast<TextField>(view)) return this->field(field, depth);
        // The text view's contents are its value, so its subviews are not walked.
        if (auto textView = std::dynamic_pointer_cast<TextView>(view)) {
            if (!onScreen(v)) return;
            std::string content = handle(view, 'f') + "text view " + quoted(textView->text());
            if (textView->isFirstResponder()) content += " (editing)";
            line(depth, content);
            return;
        }
        if (auto toggle = std::dynamic_pointer_cast<Switch>(view)) {
            if (!onScreen(v)) return;
            line(depth, handle(view, 's') + "switch " + (toggle->isOn() ? "on" : "off") + flags(v));
            return;
        }
        if (auto wave = std::dynamic_pointer_cast<WaveformTrack>(view)) {
            if (!onScreen(v)) return;
            // The track gets its duration and playing state from the player view around it. Under
            // any other superview the duration reads 0.0 and the line says there is nothing to
            // play.
            auto* player = dynamic_cast<const WaveformPlayerView*>(wave->superview().get());
            char times[64];
            std::snprintf(times, sizeof times, "%.1f of %.1f s", wave->shownTime(), player ? player->duration() : 0.0);
            std::string content = handle(view, 'w') + "waveform " + times;
            if (player && player->isPlaying()) content += " (playing)";
            if (wave->isDragging()) content += " (dragged)";
            if (!player || !player->player()) content += " (nothing to play)";
            line(depth, content + flags(v));
            return;
        }
        if (auto slider = std::dynamic_pointer_cast<Slider>(view)) {
            if (!onScreen(v)) return;
            // Value first, then the range, as in "slider 0.5 of 0…1".
            line(depth, handle(view, 'k') + "slider " + number(slider->value()) + " of " +
                            number(slider->minimumValue()) + "…" + number(slider->maximumValue()) + flags(v));
            return;
        }
        if (auto segments = std::dynamic_pointer_cast<SegmentedControl>(view)) {
            if (!onScreen(v)) return;
            std::string content = handle(view, 'g') + "segments";
            // The selected segment stands between asterisks: "Day" *"Week"*. A segment without a
            // title reads "(image)", and a selected index that matches no segment marks none.
            for (std::size_t i = 0; i < segments->numberOfSegments(); ++i) {
                const std::string title = segments->titleForSegmentAtIndex(i).value_or("(image)");
                const bool selected = static_cast<int>(i) == segments->selectedSegmentIndex();
                content += selected ? " *" + quoted(title) + "*" : " " + quoted(title);
            }
            line(depth, content + flags(v));
            return;
        }
        if (auto pages = std::dynamic_pointer_cast<PageControl>(view)) {
            // currentPage() counts from 0, so 0 of three pages prints "page 1 of 3". A single page
            // has nothing to turn to and gets no line.
            if (onScreen(v) && pages->numberOfPages() > 1)
                line(depth, "page " + std::to_string(pages->currentPage() + 1) + " of " +
                                std::to_string(pages->numberOfPages()));
            return;
        }
        if (auto progress = std::dynamic_pointer_cast<ProgressView>(view)) {
            // The fraction is rounded to whole percent: 0.456 prints as 46%.
            if (onScreen(v))
                line(depth, "progress " + std::to_string(static_cast<int>(std::lround(progress->progress() * 100))) + "%");
            return;
        }
        if (auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(view)) {
            // A spinner at rest says nothing to the reader, so it is left out.
            if (onScreen(v) && spinner->isAnimating()) line(depth, "activity indicator");
            return;
        }
        if (auto video = std::dynamic_pointer_cast<RemoteVideoView>(view)) {
            if (onScreen(v)) {
                std::string content = "video";
                if (const auto& picture = video->picture())
                    content += " " + std::to_string(static_cast<int>(picture->pixelWidth())) + "x" +
                               std::to_string(static_cast<int>(picture->pixelHeight()));
                line(depth, content + ", " + std::to_string(video->shownFrames()) + " frames shown");
            }
            // Walked even when the video is off screen, and at the same depth, so views laid over
            // the picture read as its neighbours.
            children(view, depth);
            return;
        }
        if (auto image = std::dynamic_pointer_cast<ImageView>(view)) {
            // Most pictures are decoration. One gets a line only if it can be tapped or carries an
            // accessibility label, and is not part of a control; otherwise its subviews are walked
            // at the same depth as if it were not there.
            const bool tappable = takesGestures(*image);
            if (onScreen(v) && (tappable || image->accessibilityLabel()) && !ViewFinder::isPartOfControl(v)) {
                std::string content = handle(view, 'i') + "image";
                if (image->accessibilityLabel()) content += " " + quoted(*image->accessibilityLabel());
                line(depth, content);
                children(view, depth + 1);
                return;
            }
            children(view, depth);
            return;
        }
        if (auto tab = std::dynamic_pointer_cast<TabBarButton>(view)) return tabButton(tab, depth);
        // For controls without a branch of their own, the class name tells what they are. One that
        // is off screen falls through to the plain walk at the end, so its subviews still get
        // their chance.
        if (dynamic_cast<Control*>(&v) && onScreen(v)) {
            std::string content = handle(view, 'b') + "control " + v.className();
            if (v.accessibilityLabel()) content += " " + quoted(*v.accessibilityLabel());
            line(depth, content + flags(v));
            children(view, depth + 1);
            return;
        }
        // Windows are left out: a recognizer on a window does not make it a thing to tap.
        if (takesGestures(v) && onScreen(v) && !v.isWindow()) {
            std::string content = handle(view, 'x') + "view " + v.className();
            if (v.accessibilityLabel()) content += " " + quoted(*v.accessibilityLabel());
            line(depth, content);
            children(view, depth + 1);
            return;
        }
        // A plain container adds neither a line nor a level, so the indentation follows what is
        // printed and not the depth of the view tree.
        children(view, depth);
    }

private:
    // The map: where it looks, what a person reads on it, then its pins.
    void map(const std::shared_ptr<MapView>& map, int depth) {
        if (!onScreen(*map)) return;
        const platform::Coordinate centre = map->centerCoordinate();
        char head[96];
        // The zoom is rounded to one decimal: 14.26 becomes 14.3.
        std::snprintf(head, sizeof head, "map %.4f,%.4f zoom %g", centre.latitude, centre.longitude,
                      std::round(map->zoomLevel() * 10) / 10);
        std::string content = head;
        if (map->state()->rotationDegree() != 0) content += " turned " + number(map->state()->rotationDegree()) + "°";
        if (map->state()->showTraffic()) content += " (traffic)";
        line(depth, content);
        const BaseMap::Names names = map->visibleNames();
        // Prints at most eight names after the heading, then an ellipsis if there are more; an
        // empty list prints no line.
        auto list = [&](const char* what, const std::vector<std::string>& items) {
            if (items.empty()) return;
            std::string text = what;
            for (std::size_t i = 0; i < items.size() && i < 8; ++i) text += (i ? ", " : " ") + items[i];
            if (items.size() > 8) text += ", …";
            line(depth + 1, text);
        };
        list("streets", names.streets);
        list("water", names.water);
        list("parks", names.parks);
        // Overlays are only counted, as they have no text to show.
        if (!map->state()->overlays().empty())
            line(depth + 1, "overlays " + std::to_string(map->state()->overlays().size()));
        if (map->showsUserDot()) line(depth + 1, "your position");
        // The result is dropped: the call is made for its effect, and before children(), which
        // then meets the pins among the map's subviews.
        map->annotationViews();  // lays the pins out
        children(map, depth + 1);
    }

    // A pin and any other marker share the letter a, so their numbers run in one sequence.
    void annotation(const std::shared_ptr<AnnotationView>& marker, int depth) {
        if (!onScreen(*marker)) return;
        std::string content = handle(marker, 'a') + (std::dynamic_pointer_cast<PinAnnotationView>(marker) ? "pin" : "marker");
        if (const auto& a = marker->annotation(); a && !a->title.empty()) content += " " + quoted(a->title);
        if (marker->isSelected()) content += " (selected)";
        line(depth, content);
        children(marker, depth + 1);
    }

    // Notes why a tap might do nothing, for the end of a line. A disabled control with interaction
    // off gives " (disabled) (no touches)"; a view that is no Control can only get the last.
    static std::string flags(const View& view) {
        std::string out;
        if (auto* control = dynamic_cast<const Control*>(&view)) {
            if (!control->isEnabled()) out += " (disabled)";
            if (control->isSelected()) out += " (selected)";
        }
        if (!view.isUserInteractionEnabled()) out += " (no touches)";
        return out;
    }

    // word is the name on the line, so back buttons and swipe buttons can share this code. Callers
    // that come here without walk() skip its shows() test.
    void button(const std::shared_ptr<Button>& button, int depth, const std::string& word) {
        if (!onScreen(*button)) return;
        std::string content = handle(button, 'b') + word;
        // The button is named by its first text, else by its accessibility label, else as
        // "(image)"; with none of these the line has only the handle and word.
        const auto texts = ViewFinder::textsOf(*button);
        if (!texts.empty())
            content += " " + quoted(texts.front());
        else if (button->accessibilityLabel())
            content += " " + quoted(*button->accessibilityLabel());
        else if (button->currentImage() || button->currentBackgroundImage())
            content += " (image)";
        line(depth, content + flags(*button));
        // Views added to the button besides its own title and image.
        std::set<const View*> parts{button->titleLabel().get(), button->imageView().get()};
        // A missing title label or image view puts a null in the set, which does no harm because
        // children() skips null subviews itself.
        children(button, depth + 1, parts);
    }

    // A secure field shows three dots for any text and nothing between the quotes when empty, so
    // neither the text nor its length appears.
    void field(const std::shared_ptr<TextField>& field, int depth) {
        if (!onScreen(*field)) return;
        std::string content = handle(field, 'f') + "field " + quoted(field->isSecureTextEntry()
                                                                         ? std::string(field->text().empty() ? "" : "•••")
                                                                         : field->text());
        if (field->placeholder()) content += " placeholder " + quoted(*field->placeholder());
        if (field->isSecureTextEntry()) content += " (secure)";
        if (field->isFirstResponder()) content += " (editing)";
        line(depth, content + flags(*field));
        // Side views may hold buttons of their own.
        if (field->leftView() && field->isLeftViewShown()) walk(field->leftView(), depth + 1);
        if (field->rightView() && field->isRightViewShown()) walk(field->rightView(), depth + 1);
    }

    void tabButton(const std::shared_ptr<TabBarButton>& tab, int depth) {
        if (!onScreen(*tab)) return;
        std::string content = handle(tab, 'b') + "tab";
        if (tab->item() && tab->item()->title()) content += " " + quoted(*tab->item()->title());
        // The badge label may exist while hidden or empty, and then there is no badge to report.
        if (tab->badgeLabel() && shows(*tab->badgeLabel()) && !tab->badgeLabel()->text().empty())
            content += " badge " + quoted(tab->badgeLabel()->text());
        line(depth, content + flags(*tab));
    }

    // The title comes from the top item, and from the bar's own label only if the item has none.
    // Parts are then written in the order back, left items, right items, whatever their order as
    // subviews.
    void navigationBar(const std::shared_ptr<NavigationBar>& bar, int depth) {
        std::string content = "navigation bar";
        auto top = bar->topItem();
        if (top && top->title())
            content += " " + quoted(*top->title());
        else if (bar->titleLabel() && !bar->titleLabel()->text().empty())
            content += " " + quoted(bar->titleLabel()->text());
        line(depth, content);
        // Collects what has been written. The title label goes in at once because its text is on
        // the bar's line.
        std::set<const View*> done{bar->titleLabel().get()};
        // button() does not test for hidden views as walk() does, so it is done here. A hidden
        // back button stays out of the set, and walk() drops it later.
        if (const auto& back = bar->backButton(); back && shows(*back)) {
            button(back, depth + 1, "back");
            done.insert(back.get());
        }
        for (const auto& item : bar->leftItemViews()) {
            walk(item, depth + 1);
            done.insert(item.get());
        }
        for (const auto& item : bar->rightItemViews()) {
            walk(item, depth + 1);
            done.insert(item.get());
        }
        // A title view of the item's own, and anything else put on the bar.
        children(bar, depth + 1, done);
    }

    void tabBar(const std::shared_ptr<TabBar>& bar, int depth) {
        line(depth, "tab bar");
        children(bar, depth + 1);
    }

    void hud(const ProgressHUD& hud, int depth) {
        std::string content = "hud";
        if (hud.labelText()) content += " " + quoted(*hud.labelText());
        if (hud.detailsLabelText()) content += " " + quoted(*hud.detailsLabelText());
        // Only the determinate mode prints a percentage; 0.5 gives "50%".
        if (hud.mode() == ProgressHUDMode::Determinate)
            content += " " + std::to_string(static_cast<int>(std::lround(hud.progress() * 100))) + "%";
        line(depth, content);
    }

    // Described through the Dialog interface, not through its views, so alerts and sheets read
    // alike.
    void dialog(const std::shared_ptr<View>& view, Dialog& dialog, int depth) {
        if (!dialog.isVisible()) return;
        std::string content = dialog.dialogKind() == Dialog::Kind::Alert ? "alert" : "action sheet";
        if (dialog.dialogTitle()) content += " " + quoted(*dialog.dialogTitle());
        if (dialog.dialogMessage()) content += " " + quoted(*dialog.dialogMessage());
        line(depth, content);
        // Alert views and alert controllers keep their text fields in different places; both are
        // gathered here. An action sheet that is neither has none.
        std::vector<std::shared_ptr<TextField>> fields;
        if (auto alert = std::dynamic_pointer_cast<AlertView>(view)) {
            // Ends at the first index that has no field.
            for (int i = 0; auto field = alert->textFieldAtIndex(i); ++i) fields.push_back(field);
        } else if (auto controller = ViewController::forView(view.get())) {
            if (auto alertController = std::dynamic_pointer_cast<AlertController>(controller))
                fields = alertController->textFields();
        }
        for (const auto& field : fields)
            if (field && shows(*field)) this->field(field, depth + 1);
        // Buttons are numbered from 0 in the dialog's own order and get no handle, as only their
        // titles are known here.
        const auto titles = dialog.buttonTitles();
        for (std::size_t i = 0; i < titles.size(); ++i)
            line(depth + 1, "button " + std::to_string(i) + " " + quoted(titles[i]));
    }

    // The texts of the visible labels in the view, in reading order; the
    // texts of controls inside stay theirs (they get lines of their own).
    static void collectLabels(const std::shared_ptr<View>& view, std::vector<std::string>& out) {
        // A hidden view hides everything in it, so its whole subtree is passed over.
        if (!view || !shows(*view)) return;
        if (auto label = std::dynamic_pointer_cast<Label>(view))
            if (!ViewFinder::isPartOfControl(*label) && !labelText(*label).empty()) out.push_back(labelText(*label));
        // Nothing below a control is searched, which leaves its texts to the line walk() writes
        // for it.
        if (dynamic_cast<Control*>(view.get())) return;
        for (const auto& subview : view->subviews()) collectLabels(subview, out);
    }
    static std::vector<std::string> labelTexts(const std::shared_ptr<View>& view) {
        std::vector<std::string> out;
        collectLabels(view, out);
        return out;
    }

    // A cell's line: its texts, then its controls below it.
    void rowLine(const std::shared_ptr<View>& cell, const std::string& position, int depth) {
        std::string content = position;
        std::shared_ptr<View> contentView = cell;
        auto tableCell = std::dynamic_pointer_cast<TableViewCell>(cell);
        if (tableCell) contentView = tableCell->contentView();
        const std::vector<std::string> texts = labelTexts(contentView);
        // Each label is quoted apart, so a title and a subtitle stay distinct on the line.
        for (const auto& t : texts) content += " " + quoted(t);
        if (tableCell) {
            content += accessoryMark(tableCell->accessoryType());
            if (tableCell->isSelected()) content += " (selected)";
            if (tableCell->showingDeleteConfirmation()) content += " (delete shows)";
        } else if (auto item = std::dynamic_pointer_cast<CollectionViewCell>(cell); item && item->isSelected()) {
            content += " (selected)";
        }
        line(depth, content);
        // From here to the matching decrement walk() prints no labels, as their texts are on the
        // row's line already. It is a counter and not a flag because a row may hold a table with
        // rows of its own, whose end must not switch labels back on for the outer row. No return
        // may be put between the two.
        ++labelsAsRowText_;
        children(contentView, depth + 1);
        if (tableCell) {
            // The accessory view and swipe buttons lie outside the content view, so children() has
            // not met them.
            if (tableCell->accessoryView()) walk(tableCell->accessoryView(), depth + 1);
            for (const auto& swipeButton : tableCell->editActionButtons()) button(swipeButton, depth + 1, "swipe button");
        }
        --labelsAsRowText_;
    }

    // Goes through the table by its rows, not its subviews, so the lines follow the index paths.
    // done gathers what has been dealt with, and the loop near the end walks whatever remains.
    void table(const std::shared_ptr<TableView>& table, int depth) {
        if (!onScreen(*table)) return;
        // Recorded in walk order for firstTable(); a table that is off screen has returned before
        // this.
        outline_.tables_.push_back(table);
        std::string content = handle(table, 't') + "table";
        if (table->isEditing()) content += " (editing)";
        line(depth, content);
        std::set<const View*> done;
        // The background and the index strip are marked as done without being printed.
        if (table->backgroundView()) done.insert(table->backgroundView().get());
        if (auto index = table->sectionIndexView()) done.insert(index.get());
        if (const auto& header = table->tableHeaderView()) {
            walk(header, depth + 1);
            done.insert(header.get());
        }
        const auto rows = table->indexPathsForVisibleRows();
        // Starts below any real section, so the first row opens a section line. Rows 0.0, 0.1 and
        // 2.0 give the headings "section 0" and "section 2".
        int section = -1;
        for (const auto& ip : rows) {
            if (ip.section != section) {
                section = ip.section;
                std::string title = "section " + std::to_string(section);
                if (auto header = table->headerViewForSection(section)) {
                    for (const auto& t : labelTexts(header)) title += " " + quoted(t);
                    done.insert(header.get());
                }
                line(depth + 1, title);
            }
            auto cell = table->cellForRowAtIndexPath(ip);
            if (!cell) continue;
            // Marked before the visibility test, so a hidden cell is not taken up again by the
            // loop over the remaining subviews.
            done.insert(cell.get());
            if (!shows(*cell)) continue;
            rowLine(cell, std::to_string(ip.section) + "." + std::to_string(ip.row), depth + 2);
        }
        // Covers each section up to the last one with a visible row, including those without rows:
        // with rows in 0 and 2, section 1 is looked at too. No visible rows leaves section at -1
        // and the loop does not run. The footers thus follow all the rows.
        for (int s = 0; s <= section; ++s) {
            if (auto header = table->headerViewForSection(s)) done.insert(header.get());
            if (auto footer = table->footerViewForSection(s)) {
                done.insert(footer.get());
                const auto texts = labelTexts(footer);
                // A footer with texts is one line of text; only one without any is walked for its
                // controls.
                if (!texts.empty() && onScreen(*footer)) {
                    std::string text = "footer " + std::to_string(s);
                    for (const auto& t : texts) text += " " + quoted(t);
                    line(depth + 1, text);
                } else if (onScreen(*footer)) {
                    // A footer of controls alone (a row of buttons) shows them.
                    walk(footer, depth + 1);
                }
            }
        }
        for (const auto& cell : table->visibleCells()) done.insert(cell.get());
        std::shared_ptr<View> footer = table->tableFooterView();
        // Marked here but walked last, so it reads below everything else in the table.
        if (footer) done.insert(footer.get());
        // Whatever else lies on the table (an empty-list note…).
        const auto subviews = table->subviews();
        for (const auto& subview : subviews) {
            if (!subview || done.count(subview.get())) continue;
            // A cell that is not among the visible rows gets no line, though it may still be a
            // subview.
            if (std::dynamic_pointer_cast<TableViewCell>(subview)) continue;
            walk(subview, depth + 1);
        }
        // Goes through walk(), so a hidden footer prints nothing.
        if (footer) walk(footer, depth + 1);
    }

    void collection(const std::shared_ptr<CollectionView>& collection, int depth) {
        if (!onScreen(*collection)) return;
        line(depth, handle(collection, 'c') + "collection");
        auto cells = collection->visibleCells();
        std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> ordered;
        // A cell without an index path has no position to print and is left out; the loop over the
        // subviews passes over cells as well.
        for (const auto& cell : cells)
            if (auto ip = collection->indexPathForCell(*cell)) ordered.emplace_back(*ip, cell);
        // Sorted by index path, so the reading order does not depend on the order in which
        // visibleCells() gives them.
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::set<const View*> done;
        if (collection->backgroundView()) done.insert(collection->backgroundView().get());
        for (const auto& [ip, cell] : ordered) {
            done.insert(cell.get());
            // Off-screen cells are already in done, so they stay unprinted.
            if (shows(*cell) && onScreen(*cell))
                rowLine(cell, std::to_string(ip.section) + "." + std::to_string(ip.row), depth + 1);
        }
        const auto subviews = collection->subviews();
        for (const auto& subview : subviews) {
            if (!subview || done.count(subview.get()) || std::dynamic_pointer_cast<CollectionViewCell>(subview))
                continue;
            // What remains are views other than cells, such as headers.
            walk(subview, depth + 1);
        }
    }

    void picker(const std::shared_ptr<PickerView>& picker, int depth) {
        if (!onScreen(*picker)) return;
        std::string content = handle(picker, 'p') + "picker";
        auto delegate = picker->delegate();
        const int components = picker->numberOfComponents();
        // One entry for each wheel, showing its selected row.
        for (int c = 0; c < components; ++c) {
            const int row = picker->selectedRowInComponent(c);
            std::optional<std::string> title;
            // The plain title is asked for first and the attributed one only without it. With no
            // delegate, no title or no selected row, the number is shown instead, as in "row 4".
            if (delegate && row >= 0) {
                title = delegate->pickerViewTitleForRow(*picker, row, c);
                if (!title)
                    if (auto attributed = delegate->pickerViewAttributedTitleForRow(*picker, row, c))
                        title = attributed->string();
            }
            content += " " + (title ? quoted(*title) : "row " + std::to_string(row));
        }
        line(depth, content);
    }

    ScreenOutline& outline_;
    // Above zero while a row's contents are walked; see rowLine().
    int labelsAsRowText_ = 0;
};

// A view keeps its first handle for as long as the screen stays, so "b3" means the same button in
// the next render. A new view gets the next number of its letter, the first being 1, and numbers
// of views that have gone are not given out again before reset(). The view must not be null, or it
// would match an entry whose view has gone.
std::string ScreenOutline::assign(const std::shared_ptr<View>& view, char kind) {
    for (const auto& entry : entries_)
        if (entry.view.lock() == view) return entry.handle;
    std::string handle = std::string(1, kind) + std::to_string(++counters_[kind]);
    entries_.push_back({view, handle});
    return handle;
}

std::string ScreenOutline::render() {
    Driver driver;
    // Comes first because positions and visible cells are read from the laid-out views.
    driver.runLayout();
    auto screen = Driver::topViewController();
    // A new screen numbers its handles afresh; a screen that went and came
    // back is a new screen too.
    if (screen.get() != screenKey_ || screen_.lock() != screen) reset();
    // Both forms are kept for the test above. A new controller can be allocated at the address of
    // a destroyed one, so the bare pointer could match by chance; the weak pointer is then expired
    // and shows the difference.
    screenKey_ = screen.get();
    screen_ = screen;
    // Drop entries whose views are gone.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.view.expired(); }),
                   entries_.end());
    // Filled again by the walk, while the handles in entries_ carry over.
    tables_.clear();

    Walker walker(*this);
    std::string header = "screen";
    if (screen) {
        // The navigation item's title comes first, then the controller's own; without either, only
        // the class name is printed.
        std::optional<std::string> title = screen->navigationItem()->title();
        if (!title) title = screen->title();
        if (title) header += " " + quoted(*title);
        header += " (" + screen->className() + ")";
    } else {
        header += " (no window)";
    }
    walker.line(0, header);
    if (!Application::shared().isStatusBarHidden()) walker.line(1, "status bar " + Application::shared().statusBarClock());

    auto roots = ViewFinder().roots();
    // Turns round the order in which ViewFinder gives the roots. The roots themselves get no line;
    // their subviews start one level below the header.
    std::reverse(roots.begin(), roots.end());
    for (const auto& root : roots) walker.children(root, 1);

    // Comes after the walk because handleFor() only finds handles that have been given out. A
    // responder that is no view, or has no handle, leaves just "keyboard".
    if (Keyboard::shared().isVisible()) {
        std::string content = "keyboard";
        if (auto responder = Keyboard::shared().firstResponder())
            if (auto view = responder->sharedAs<View>())
                if (auto h = handleFor(*view); !h.empty()) content += " for [" + h + "]";
        walker.line(1, content);
    }
    return walker.text;
}

// Takes the handle with or without its brackets, so "[b3]" can be copied straight from the
// outline. The result is null for an unknown handle and for a view that has gone since the render.
std::shared_ptr<View> ScreenOutline::viewForHandle(std::string_view handle) const {
    if (handle.size() >= 2 && handle.front() == '[' && handle.back() == ']') handle = handle.substr(1, handle.size() - 2);
    for (const auto& entry : entries_)
        if (entry.handle == handle) return entry.view.lock();
    return nullptr;
}

// Looks a handle up without creating one; the result is empty for a view that has none.
std::string ScreenOutline::handleFor(const View& view) const {
    for (const auto& entry : entries_)
        if (entry.view.lock().get() == &view) return entry.handle;
    return {};
}

// First in walk order among the tables of the last render, passing over those destroyed since.
std::shared_ptr<TableView> ScreenOutline::firstTable() const {
    for (const auto& table : tables_)
        if (auto t = table.lock()) return t;
    return nullptr;
}

// The counters start over too, so after this an old handle may name a different view.
void ScreenOutline::reset() {
    entries_.clear();
    counters_.clear();
    tables_.clear();
    screenKey_ = nullptr;
    screen_.reset();
}

}  // namespace ui
