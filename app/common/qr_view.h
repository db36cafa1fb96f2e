#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

class QRItem;

// Told which kind of code the user chose in the overlay's menu.
class QRViewDelegate {
public:
    virtual ~QRViewDelegate() = default;
    virtual void scanTypeConfig(QRItem& /*item*/) {}
};

// A menu button standing for a kind of code: 0 QR codes, 1 bar codes.
class QRItem : public ui::Button {
public:
    explicit QRItem(const ui::Rect& frame = ui::Rect::zero());
    // A system-type item with the title for the normal state.
    static std::shared_ptr<QRItem> initWithFrame(const ui::Rect& frame, const std::string& titile);

    unsigned type() const { return type_; }
    void setType(unsigned type) { type_ = type; }

private:
    unsigned type_ = 0;
};

// Two items side by side, "二维码扫描" (type 0) and "条形码扫描" (type 1);
// a tap hands the item to the block.
class QRMenu : public ui::View {
public:
    using SelectedBlock = std::function<void(QRItem& item)>;

    explicit QRMenu(const ui::Rect& frame);

    void setDidSelectedBlock(SelectedBlock block) { didSelectedBlock_ = std::move(block); }
    const SelectedBlock& didSelectedBlock() const { return didSelectedBlock_; }
    // Calls the block with the item when one is set.
    void qrScan(QRItem& item);

    const std::shared_ptr<QRItem>& qrItem() const { return qrItem_; }
    const std::shared_ptr<QRItem>& barItem() const { return barItem_; }

private:
    void setupQRItem();

    SelectedBlock didSelectedBlock_;
    std::shared_ptr<QRItem> qrItem_;
    std::shared_ptr<QRItem> barItem_;
};

// The scan page's overlay: dims everything but a clear window in the middle,
// frames the window with green corners, and moves a scan line down the
// window one point every 0.02 s, starting at its first layout. The line's
// timer holds the overlay weakly and ends with it.
class QRView : public ui::View {
public:
    static constexpr double kLineInterval = 0.02;
    static constexpr ui::Float kLineHeight = 2;
    static constexpr const char* kLineImage = "qr_scan_line";
    static constexpr ui::Color kDimColor = ui::Color::rgb(40, 40, 40, 0.5);
    static constexpr ui::Color kCornerColor = ui::Color::rgb(83, 239, 111);
    static constexpr ui::Float kMenuHeight = 100;

    explicit QRView(const ui::Rect& frame);
    ~QRView() override;

    ui::Size transparentArea() const { return transparentArea_; }
    void setTransparentArea(ui::Size size);
    std::shared_ptr<QRViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QRViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::ImageView>& qrLine() const { return qrLine_; }
    double qrLineY() const { return qrLineY_; }
    const std::shared_ptr<QRMenu>& qrMenu() const { return qrMenu_; }

    // The clear window, in the overlay's coordinates (centred on the main
    // screen's bounds, as it is drawn).
    ui::Rect windowRect() const;

    // Builds the choice menu along the bottom.
    void initQrMenu();
    // One step of the scan line.
    void show();

    void layoutSubviews() override;
    void draw(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    void initQRLine();

    ui::Size transparentArea_;
    std::weak_ptr<QRViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> qrLine_;
    double qrLineY_ = 0;
    std::shared_ptr<QRMenu> qrMenu_;
    std::shared_ptr<platform::Timer> timer_;
};
