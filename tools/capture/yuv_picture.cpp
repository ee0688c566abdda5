#include "tools/capture/yuv_picture.h"

#if INVTRO_CAPTURE_SWSCALE

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

constexpr int width = pictureWidth;
constexpr int height = pictureHeight;

}  // namespace

bool yuvConverterCreate(YuvConverter& converter) {
    // The pictures ffmpeg's own conversion of RGB (bicubic) makes, byte for
    // byte: at the same size only the chroma's halving filters, and the
    // bilinear one from chroma at full width gives the same averages in less
    // than half the time, since the scaler's vector code reads it. RGBA
    // gives the same as RGB.
    converter.context =
        sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                       SWS_BILINEAR | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    return converter.context != nullptr;
}

void yuvConverterFree(YuvConverter& converter) {
    sws_freeContext(converter.context);
    converter.context = nullptr;
}

void yuvFromDrawn(YuvConverter& converter, const uint8_t* rgba, uint8_t* yuv) {
    // From the top row down: the last row in memory, then back a row at a time.
    const uint8_t* source[1] = {rgba + size_t{width} * 4 * (height - 1)};
    const int sourceStride[1] = {-width * 4};
    uint8_t* planes[3] = {yuv, yuv + width * height, yuv + width * height * 5 / 4};
    const int strides[3] = {width, width / 2, width / 2};
    sws_scale(converter.context, source, sourceStride, 0, height, planes, strides);
}

#else

bool yuvConverterCreate(YuvConverter&) { return false; }
void yuvConverterFree(YuvConverter&) {}
void yuvFromDrawn(YuvConverter&, const uint8_t*, uint8_t*) {}

#endif
