#include "platform/image/jpeg_codec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/decode_budget.h"

#if !defined(JCS_EXTENSIONS)
#error "the JPEG codec needs libjpeg-turbo's RGBA colour-space extensions"
#endif

namespace platform {

// libjpeg reports fatal errors by calling error_exit, which must not
// return. Ours longjmps back to a setjmp in one of the small functions
// marked "jump frame" below. Those frames hold no object with a destructor
// and every object they touch lives in the caller's frame, which the jump
// never crosses; the callers free everything through ordinary destructors.

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so a j_common_ptr's err can be cast back
    std::jmp_buf jump;
    bool truncated;
};

[[noreturn]] void onFatalError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    // Level -1 is a warning about the data. Most are harmless, but a
    // premature end means libjpeg padded the picture with grey.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(info->err)->truncated = true;
}

void onOutput(j_common_ptr) {}  // no printing to stderr

void installErrorManager(ErrorManager& error) {
    jpeg_std_error(&error.pub);
    error.pub.error_exit = onFatalError;
    error.pub.emit_message = onMessage;
    error.pub.output_message = onOutput;
    error.truncated = false;
}

// ---- decoding

struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager error;
    bool cmyk = false;
    Decoder() {
        std::memset(&info, 0, sizeof info);
        std::memset(&error, 0, sizeof error);
    }
    // Safe on a never-created (zeroed) struct: libjpeg checks for its memory manager.
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// Jump frame.
bool readHeader(Decoder& d, const unsigned char* data, unsigned long size) {
    installErrorManager(d.error);
    d.info.err = &d.error.pub;
    if (setjmp(d.error.jump)) return false;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, size);
    jpeg_read_header(&d.info, TRUE);
    d.cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = d.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&d.info);
    return true;
}

// Jump frame. Writes 4 bytes a pixel: RGBA, or CMYK for the caller to convert.
bool decompressInto(Decoder& d, unsigned char* out, std::size_t rowBytes) {
    if (setjmp(d.error.jump)) return false;
    jpeg_start_decompress(&d.info);
    if (d.info.output_components != 4) return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = out + static_cast<std::size_t>(d.info.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

void cmykToRgba(Bitmap& bitmap, bool adobeInverted) {
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        std::uint8_t* p = bitmap.pixels.data() + i;
        // Adobe writes CMYK inverted (0 = full ink), which is exactly the
        // "amount of light" form; plain CMYK needs inverting first.
        unsigned c = adobeInverted ? p[0] : 255u - p[0];
        unsigned m = adobeInverted ? p[1] : 255u - p[1];
        unsigned y = adobeInverted ? p[2] : 255u - p[2];
        unsigned k = adobeInverted ? p[3] : 255u - p[3];
        p[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
        p[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        p[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
        p[3] = 255;
    }
}

// ---- encoding

// A destination that grows a malloc'd buffer; owned by the Encoder so that
// it is freed however compression ends.
struct Destination {
    jpeg_destination_mgr pub;  // first, so cinfo->dest can be cast back
    unsigned char* data;
    std::size_t capacity;
    std::size_t size;
};

void initDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<Destination*>(info->dest);
    dest->capacity = 64 * 1024;
    dest->data = static_cast<unsigned char*>(std::malloc(dest->capacity));
    if (!dest->data) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    dest->pub.next_output_byte = dest->data;
    dest->pub.free_in_buffer = dest->capacity;
}

boolean growDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<Destination*>(info->dest);
    // libjpeg calls this only with the buffer full.
    std::size_t grown = dest->capacity * 2;
    auto* bigger = static_cast<unsigned char*>(std::realloc(dest->data, grown));
    if (!bigger) ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    dest->data = bigger;
    dest->pub.next_output_byte = bigger + dest->capacity;
    dest->pub.free_in_buffer = grown - dest->capacity;
    dest->capacity = grown;
    return TRUE;
}

void termDestination(j_compress_ptr info) {
    auto* dest = reinterpret_cast<Destination*>(info->dest);
    dest->size = dest->capacity - dest->pub.free_in_buffer;
}

struct Encoder {
    jpeg_compress_struct info;
    ErrorManager error;
    Destination dest;
    Encoder() {
        std::memset(&info, 0, sizeof info);
        std::memset(&error, 0, sizeof error);
        std::memset(&dest, 0, sizeof dest);
        dest.pub.init_destination = initDestination;
        dest.pub.empty_output_buffer = growDestination;
        dest.pub.term_destination = termDestination;
    }
    ~Encoder() {
        jpeg_destroy_compress(&info);
        std::free(dest.data);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// Jump frame.
bool compress(Encoder& e, const Bitmap& bitmap, int quality) {
    installErrorManager(e.error);
    e.info.err = &e.error.pub;
    if (setjmp(e.error.jump)) return false;
    jpeg_create_compress(&e.info);
    e.info.dest = &e.dest.pub;
    e.info.image_width = static_cast<JDIMENSION>(bitmap.width);
    e.info.image_height = static_cast<JDIMENSION>(bitmap.height);
    e.info.input_components = 4;
    e.info.in_color_space = JCS_EXT_RGBX;  // reads RGBA rows, ignoring the fourth byte
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, TRUE);
    jpeg_start_compress(&e.info, TRUE);
    while (e.info.next_scanline < e.info.image_height) {
        // libjpeg's row type is non-const but it only reads input rows.
        JSAMPROW row = const_cast<unsigned char*>(bitmap.pixels.data()) +
                       static_cast<std::size_t>(e.info.next_scanline) * bitmap.rowBytes();
        jpeg_write_scanlines(&e.info, &row, 1);
    }
    jpeg_finish_compress(&e.info);
    return true;
}

}  // namespace

std::optional<Bitmap> decodeJPEG(std::span<const std::uint8_t> data) {
    static_assert(sizeof(unsigned long) >= sizeof(std::size_t), "jpeg_mem_src takes the whole size");
    if (data.empty()) return std::nullopt;
    Decoder decoder;
    if (!readHeader(decoder, data.data(), static_cast<unsigned long>(data.size()))) return std::nullopt;
    if (!decodeSizeAllowed(decoder.info.output_width, decoder.info.output_height)) return std::nullopt;
    auto bitmap = Bitmap::create(static_cast<int>(decoder.info.output_width), static_cast<int>(decoder.info.output_height));
    if (!bitmap) return std::nullopt;
    if (!decompressInto(decoder, bitmap->pixels.data(), bitmap->rowBytes())) return std::nullopt;
    if (decoder.error.truncated) return std::nullopt;
    if (decoder.cmyk) cmykToRgba(*bitmap, decoder.info.saw_Adobe_marker);
    return bitmap;
}

std::optional<Bytes> encodeJPEG(const Bitmap& bitmap, double quality) {
    if (!bitmap.isValid() || bitmap.width > JPEG_MAX_DIMENSION || bitmap.height > JPEG_MAX_DIMENSION) return std::nullopt;
    double q = std::isnan(quality) ? 0.0 : std::clamp(quality, 0.0, 1.0);
    int libjpegQuality = std::max(1, static_cast<int>(std::lround(q * 100.0)));
    Encoder encoder;
    if (!compress(encoder, bitmap, libjpegQuality)) return std::nullopt;
    try {
        return Bytes(encoder.dest.data, encoder.dest.data + encoder.dest.size);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace platform
