// gluBuild2DMipmaps for the GL emulation, which has GLU's matrices but not
// its mipmap builder: the image is brought to a power-of-two size, then
// every level down to 1x1 is uploaded, each a 2x2 box average of the one
// above, as GLU builds them. WebGL takes no BGRA, so the pixels are put in
// RGB or RGBA order first.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <vector>

namespace {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;  // 3: RGB, 4: RGBA
    std::vector<uint8_t> bytes;
};

int32_t floorPowerOfTwo(int32_t size) {
    int32_t power = 1;
    while (power * 2 <= size) power *= 2;
    return power;
}

// The caller's pixels as RGB or RGBA bytes; false for a layout not handled.
bool readPixels(GLenum format, GLenum type, int32_t width, int32_t height, const void* data,
                Image& image) {
    if (type != GL_UNSIGNED_BYTE) return false;
    int32_t source = 0;
    bool swap = false;
    if (format == GL_RGB) source = 3;
    if (format == GL_RGBA) source = 4;
    if (format == GL_BGR_EXT) source = 3, swap = true;
    if (format == GL_BGRA_EXT) source = 4, swap = true;
    if (source == 0) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    image.bytes.resize(count * static_cast<size_t>(image.channels));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = in + i * static_cast<size_t>(source);
        uint8_t* q = image.bytes.data() + i * static_cast<size_t>(image.channels);
        q[0] = swap ? p[2] : p[0];
        q[1] = p[1];
        q[2] = swap ? p[0] : p[2];
        if (image.channels == 4) q[3] = source == 4 ? p[3] : 255;
    }
    image.width = width;
    image.height = height;
    return true;
}

// Nearest-pixel scaling to another size.
Image resized(const Image& image, int32_t width, int32_t height) {
    Image out{width, height, image.channels, {}};
    out.bytes.resize(static_cast<size_t>(width) * height * image.channels);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t sy = static_cast<int32_t>(int64_t{y} * image.height / height);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t sx = static_cast<int32_t>(int64_t{x} * image.width / width);
            for (int32_t c = 0; c < image.channels; ++c) {
                out.bytes[(static_cast<size_t>(y) * width + x) * image.channels + c] =
                    image.bytes[(static_cast<size_t>(sy) * image.width + sx) * image.channels + c];
            }
        }
    }
    return out;
}

uint8_t texel(const Image& image, int32_t x, int32_t y, int32_t c) {
    if (x >= image.width) x = image.width - 1;
    if (y >= image.height) y = image.height - 1;
    return image.bytes[(static_cast<size_t>(y) * image.width + x) * image.channels + c];
}

// The next level: half the size (at least 1), each texel the rounded mean of
// the 2x2 block above it.
Image halved(const Image& image) {
    const int32_t width = image.width > 1 ? image.width / 2 : 1;
    const int32_t height = image.height > 1 ? image.height / 2 : 1;
    Image out{width, height, image.channels, {}};
    out.bytes.resize(static_cast<size_t>(width) * height * image.channels);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t c = 0; c < image.channels; ++c) {
                const int32_t sum =
                    texel(image, 2 * x, 2 * y, c) + texel(image, 2 * x + 1, 2 * y, c) +
                    texel(image, 2 * x, 2 * y + 1, c) + texel(image, 2 * x + 1, 2 * y + 1, c);
                out.bytes[(static_cast<size_t>(y) * width + x) * image.channels + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

void upload(GLenum target, GLint level, const Image& image) {
    const GLenum format = image.channels == 4 ? GL_RGBA : GL_RGB;
    glTexImage2D(target, level, static_cast<GLint>(format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, image.bytes.data());
}

}  // namespace

extern "C" GLint gluBuild2DMipmaps(GLenum target, GLint components, GLsizei width, GLsizei height,
                                   GLenum format, GLenum type, const void* data) {
    if (width < 1 || height < 1 || data == nullptr) return GLU_INVALID_VALUE;
    Image image;
    image.channels = components == 4 || components == GL_RGBA ? 4 : 3;
    if (!readPixels(format, type, width, height, data, image)) return GLU_INVALID_ENUM;
    const int32_t w = floorPowerOfTwo(width);
    const int32_t h = floorPowerOfTwo(height);
    if (w != width || h != height) image = resized(image, w, h);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint level = 0;
    upload(target, level, image);
    while (image.width > 1 || image.height > 1) {
        image = halved(image);
        upload(target, ++level, image);
    }
    return 0;
}
