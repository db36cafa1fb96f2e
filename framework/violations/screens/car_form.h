#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/violations/plate_text.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

// What both car forms share: the plate row, the frame- and engine-number
// rows with the help link and picture, the button, the notes, their layout
// (updateFinishBtnFrame), and when the city's conditions are looked up.
//
// The plate is kept in its normal form as it is typed (plate_text.h) and
// cut at 7 characters. A lookup starts whenever the plate's city prefix
// differs from the one whose conditions the form holds and from every
// lookup still running, so a pasted plate or an edited prefix is looked up
// too; an answer counts only while its prefix is still the plate's.
class ZKCarFormBase : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr int kPlateTag = 2;
    static constexpr int kCjhTag = 3;
    static constexpr int kEngineTag = 4;
    static constexpr const char* kUnsupportedNote = "注：暂不支持此地区违章查询。";
    static constexpr const char* kNetworkText = "网络不太给力哦~~";

    struct Texts {
        const char* topLine;
        const char* button;
        const char* buttonImage;
        const char* buttonImageHighlighted;
    };

    const std::shared_ptr<ui::TextField>& textField_plate() const { return plateField_; }
    const std::shared_ptr<ui::TextField>& textField_cjh() const { return cjhField_; }
    const std::shared_ptr<ui::TextField>& textField_engine() const { return engineField_; }
    const std::shared_ptr<ui::Button>& finishButton() const { return finishButton_; }
    const std::shared_ptr<ui::Label>& label_cjhWarn() const { return noteLabel_; }
    // The rows on screen.
    bool showsCjhRow() const;
    bool showsEngineRow() const;
    bool showsNote() const;
    // The prefixes whose lookups are running.
    const std::set<std::string>& runningLookups() const { return running_; }

    // --- Text fields ---
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;

    void textFieldChangeText();
    void updateFinishBtnFrame(bool show, int paramType);
    void findCJHBtnAction();
    void touchGrayViewAction();
    void showCustomKeyboard(int) {}

protected:
    ZKCarFormBase(Texts texts, bool olderLook) : texts_(texts), olderLook_(olderLook) {}

    // Builds everything below `top` (0 under the navigation controller's bar,
    // 64 under a bar of the form's own).
    void buildForm(double top);
    // The plate as it stands (normal form) and its city prefix.
    std::string plateText() const;
    std::optional<zk::plate::Prefix> currentPrefix() const;
    // The normal form of a number field.
    static std::string numberText(const ui::TextField& field);

    // --- Lookups ---
    // Runs `prefix`'s lookup; the subclass calls lookupFinished on the main
    // thread when it is done.
    virtual void startLookup(const zk::plate::Prefix& prefix) = 0;
    // Applies the conditions the form holds for its current prefix (placeholders and layout).
    virtual void applyCondition() = 0;
    // Whether the unsupported note may show with the rows hidden.
    virtual bool noteAllowed() const = 0;
    // Starts the prefix's lookup unless it runs already.
    void lookUp(const zk::plate::Prefix& prefix);
    // True when the answer is taken: its prefix is still the plate's. The
    // prefix then is the one whose conditions the form holds.
    bool lookupFinished(const zk::plate::Prefix& prefix);
    bool holdsConditionFor(const std::optional<zk::plate::Prefix>& prefix) const {
        return prefix && conditionPrefix_ == prefix;
    }
    void dropCondition() { conditionPrefix_.reset(); }
    // Both rows' placeholders from "needs" and the count's text ("0": all).
    void setPlaceholders(bool needCjh, const std::string& cjhCount, bool needEngine, const std::string& engineCount);
    void layOutFor(bool needCjh, bool needEngine);
    void emptyFields();

    std::shared_ptr<ui::TextField> plateField_, cjhField_, engineField_;

private:
    ui::ImagePtr image(const char* name) const;
    std::shared_ptr<ui::View> makeRow(const char* title, int tag, const char* placeholder,
                                      std::shared_ptr<ui::TextField>& field, double y);
    void placeButton(double y);

    Texts texts_;
    bool olderLook_;
    double sW_ = 1, sH_ = 1, rowHeight_ = 40, rowGap_ = 10, buttonHeight_ = 40, margin_ = 16, titleWidth_ = 72,
           fieldInset_ = 10, rowWidth_ = 0, contentY_ = 0;
    std::shared_ptr<ui::View> cjhRow_, engineRow_, helpLink_, grayView_;
    std::shared_ptr<ui::Button> finishButton_;
    std::shared_ptr<ui::Label> privacyNote_, noteLabel_;
    std::optional<zk::plate::Prefix> conditionPrefix_;
    std::set<std::string> running_;
};
