/*
 * Decodes JPEG bytes into an RGB888 QImage through libjpeg, returning a null image instead of
 * exiting when libjpeg reports an error.
 */
#include "platform/vcl/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// base comes first so that libjpeg's err pointer can be cast back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

[[noreturn]] void EscapeOnError(j_common_ptr info)
{
    // Replaces libjpeg's default error exit, which ends the process, with a jump back into
    // DecodeJpeg.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

void IgnoreMessage(j_common_ptr) {}

} // namespace

bool LooksLikeJpeg(const std::string& bytes)
{
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
}

QImage DecodeJpeg(const std::string& bytes)
{
    if (!LooksLikeJpeg(bytes))
        return {};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = EscapeOnError;
    errors.base.output_message = IgnoreMessage;
    // Declared before setjmp so that nothing with a destructor is skipped.
    QImage image;
    // An error jumps back here with 1; the decompressor is freed and a null image returned.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Grey and colour input both arrive as three bytes per pixel, which matches RGB888.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}
