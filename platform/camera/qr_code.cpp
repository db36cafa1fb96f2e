/*
 * Turns text into a QR code picture with libqrencode, and finds codes in a picture with zbar,
 * giving their type, text and normalised position. Reading first flattens the picture to grey,
 * then goes through a table of zbar functions that is loaded once and shared by later reads.
 * Without that table readCodes() returns an empty list, just as for a picture with no codes.
 * unique_ptr deleters release the objects that both C libraries hand out.
 */
#include "platform/camera/qr_code.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <memory>

#include <qrencode.h>
#include <zbar.h>

#include "platform/log/log.h"

// In C++ the header puts its C interface into a namespace of its own.
using namespace zbar;

namespace platform {

namespace {

// zbar is opened on the first decode rather than linked: it brings X11,
// D-Bus and video4linux with it, which the program does not need otherwise,
// so start-up does not pay for loading them. Its declarations still come
// from its header; only the calls go through these pointers.
#define VIMBO_ZBAR_CALLS(X)                                                                                        \
    X(zbar_image_scanner_create) X(zbar_image_scanner_destroy) X(zbar_image_scanner_set_config)                   \
    X(zbar_image_create) X(zbar_image_destroy) X(zbar_image_set_format) X(zbar_image_set_size)                    \
    X(zbar_image_set_data) X(zbar_scan_image) X(zbar_image_first_symbol) X(zbar_symbol_next)                      \
    X(zbar_symbol_get_type) X(zbar_symbol_get_data) X(zbar_symbol_get_data_length) X(zbar_symbol_get_loc_size)   \
    X(zbar_symbol_get_loc_x) X(zbar_symbol_get_loc_y)

// One pointer per entry in the call list, named and typed after the function in zbar's header, so
// a name added to the list is both declared here and looked up below.
struct ZbarCalls {
#define VIMBO_ZBAR_POINTER(name) decltype(&::zbar::name) name = nullptr;
    VIMBO_ZBAR_CALLS(VIMBO_ZBAR_POINTER)
#undef VIMBO_ZBAR_POINTER
};

// The library's calls, or null (logged once) when it cannot be opened.
const ZbarCalls* zbarCalls() {
    // A function-local static is initialised once, even when several threads arrive together. A
    // failure is stored as null too, so it isn't retried while the process lives.
    static const std::unique_ptr<ZbarCalls> calls = []() -> std::unique_ptr<ZbarCalls> {
        // Kept open for the process's life.
        void* library = ::dlopen("libzbar.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            logError(std::string("bar-code reading is unavailable: ") + (why ? why : "libzbar.so.0 not found"));
            return nullptr;
        }
        auto loaded = std::make_unique<ZbarCalls>();
        // The table is handed out only when every lookup succeeded, so callers needn't test single
        // pointers.
        bool complete = true;
#define VIMBO_ZBAR_RESOLVE(name)                                                              \
    loaded->name = reinterpret_cast<decltype(loaded->name)>(::dlsym(library, #name));         \
    complete = complete && loaded->name != nullptr;
        VIMBO_ZBAR_CALLS(VIMBO_ZBAR_RESOLVE)
#undef VIMBO_ZBAR_RESOLVE
        if (!complete) {
            logError("bar-code reading is unavailable: libzbar.so.0 lacks a call it needs");
            return nullptr;
        }
        return loaded;
    }();
    return calls.get();
}

struct QRcodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
// The table can't be null here: a scanner comes only from a loaded table, and unique_ptr doesn't
// call its deleter for null. The same goes for ImageFree.
struct ScannerFree {
    void operator()(zbar_image_scanner_t* s) const { zbarCalls()->zbar_image_scanner_destroy(s); }
};
struct ImageFree {
    void operator()(zbar_image_t* i) const { zbarCalls()->zbar_image_destroy(i); }
};

QRecLevel toLevel(QRErrorCorrection level) {
    switch (level) {
    case QRErrorCorrection::Low: return QR_ECLEVEL_L;
    case QRErrorCorrection::Medium: return QR_ECLEVEL_M;
    case QRErrorCorrection::Quartile: return QR_ECLEVEL_Q;
    case QRErrorCorrection::High: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

// UPC-A is folded into EAN13, with readCodes() adding the missing digit. Kinds without a
// counterpart give nullopt and are skipped there.
std::optional<MetadataObjectType> fromZbar(zbar_symbol_type_t type) {
    switch (type) {
    case ZBAR_QRCODE: return MetadataObjectType::QRCode;
    case ZBAR_EAN13:
    case ZBAR_UPCA: return MetadataObjectType::EAN13;
    case ZBAR_EAN8: return MetadataObjectType::EAN8;
    case ZBAR_UPCE: return MetadataObjectType::UPCE;
    case ZBAR_CODE128: return MetadataObjectType::Code128;
    case ZBAR_CODE39: return MetadataObjectType::Code39;
    case ZBAR_CODE93: return MetadataObjectType::Code93;
    case ZBAR_I25: return MetadataObjectType::Interleaved2of5;
    case ZBAR_PDF417: return MetadataObjectType::PDF417;
    default: return std::nullopt;
    }
}

}  // namespace

std::string metadataObjectTypeName(MetadataObjectType type) {
    switch (type) {
    case MetadataObjectType::QRCode: return "QRCode";
    case MetadataObjectType::EAN13: return "EAN13";
    case MetadataObjectType::EAN8: return "EAN8";
    case MetadataObjectType::UPCE: return "UPCE";
    case MetadataObjectType::Code128: return "Code128";
    case MetadataObjectType::Code39: return "Code39";
    case MetadataObjectType::Code93: return "Code93";
    case MetadataObjectType::Interleaved2of5: return "Interleaved2of5";
    case MetadataObjectType::PDF417: return "PDF417";
    }
    return "?";
}

// Each side is (width + 2 * margin) * moduleSize pixels: a 21-module code with margin 4 and
// moduleSize 8 takes (21 + 8) * 8 = 232. The limits keep this well within int, as the largest QR
// code, 177 modules, gives at most (177 + 32) * 64 = 13376.
std::optional<Bitmap> renderQRCode(const std::string& text, int moduleSize, int margin, QRErrorCorrection level) {
    if (text.empty() || text.size() > INT_MAX || moduleSize < 1 || moduleSize > 64 || margin < 0 || margin > 16)
        return std::nullopt;
    // Version 0 lets the library pick the smallest size that fits. The text goes in as 8-bit data
    // with its length, so zero bytes survive; text too long for any size gives null.
    std::unique_ptr<QRcode, QRcodeFree> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                          toLevel(level)));
    if (!code) return std::nullopt;
    const int modules = code->width + 2 * margin;
    auto bitmap = Bitmap::create(modules * moduleSize, modules * moduleSize);
    if (!bitmap) return std::nullopt;
    // Sets alpha as well, so dark modules need only their three colour bytes written, and the
    // margin stays as the light border that readers look for.
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), std::uint8_t{255});  // opaque white
    for (int my = 0; my < code->width; ++my)
        for (int mx = 0; mx < code->width; ++mx) {
            // Only the lowest bit says dark or light; the others describe the module's role in the
            // code.
            if (!(code->data[my * code->width + mx] & 1)) continue;
            for (int dy = 0; dy < moduleSize; ++dy)
                for (int dx = 0; dx < moduleSize; ++dx) {
                    std::uint8_t* p = bitmap->pixel((mx + margin) * moduleSize + dx, (my + margin) * moduleSize + dy);
                    p[0] = p[1] = p[2] = 0;
                }
        }
    return bitmap;
}

std::vector<MetadataObject> readCodes(const Bitmap& picture) {
    if (!picture.isValid()) return {};
    // Grey levels, composited over white so a transparent margin reads as quiet zone.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
            // An opaque pixel keeps its luma, a fully transparent one gives 255, and black at
            // alpha 128 gives 255 * 127 / 255 = 127.
            grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((luma * p[3] + 255 * (255 - p[3])) / 255);
        }
    const ZbarCalls* calls = zbarCalls();
    if (!calls) return {};
    std::unique_ptr<zbar_image_scanner_t, ScannerFree> scanner(calls->zbar_image_scanner_create());
    std::unique_ptr<zbar_image_t, ImageFree> image(calls->zbar_image_create());
    if (!scanner || !image) return {};
    calls->zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    calls->zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    calls->zbar_image_set_size(image.get(), static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    // zbar keeps the pointer without copying. The vector is declared before the image and so
    // destroyed after it, which keeps the bytes valid for as long as zbar may read them.
    calls->zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);  // we own the bytes
    if (calls->zbar_scan_image(scanner.get(), image.get()) <= 0) return {};
    std::vector<MetadataObject> found;
    for (const zbar_symbol_t* s = calls->zbar_image_first_symbol(image.get()); s; s = calls->zbar_symbol_next(s)) {
        auto type = fromZbar(calls->zbar_symbol_get_type(s));
        if (!type) continue;
        MetadataObject object;
        object.type = *type;
        // Copied with its length, since QR data may hold zero bytes, and the symbol goes away with
        // the image.
        object.stringValue.assign(calls->zbar_symbol_get_data(s), calls->zbar_symbol_get_data_length(s));
        if (calls->zbar_symbol_get_type(s) == ZBAR_UPCA && object.stringValue.size() == 12)
            object.stringValue = "0" + object.stringValue;  // UPC-A is EAN-13 with a leading zero
        // Without points the object keeps its default bounds, a box in the middle, a fifth of the
        // picture on each axis.
        const unsigned points = calls->zbar_symbol_get_loc_size(s);
        if (points > 0) {
            int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
            for (unsigned i = 0; i < points; ++i) {
                minX = std::min(minX, calls->zbar_symbol_get_loc_x(s, i));
                maxX = std::max(maxX, calls->zbar_symbol_get_loc_x(s, i));
                minY = std::min(minY, calls->zbar_symbol_get_loc_y(s, i));
                maxY = std::max(maxY, calls->zbar_symbol_get_loc_y(s, i));
            }
            // The box around the points as fractions of the picture: x from 160 to 480 in a width
            // of 640 gives x 0.25 and width 0.5. The casts avoid integer division.
            object.bounds = {double(minX) / picture.width, double(minY) / picture.height,
                             double(maxX - minX) / picture.width, double(maxY - minY) / picture.height};
        }
        found.push_back(std::move(object));
    }
    return found;
}

}  // namespace platform
