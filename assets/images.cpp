/*
 * Turns the embedded images into OpenGL textures. loadImageTextures decodes each one into memory,
 * uploads it through uploadTexture and records its name and aspect; blank material maps go through
 * the same upload. The calls need a current GL context.
 */
#include "assets/images.h"

#include "platform/gl.h"

#include "assets/multitexture.h"
#include "assets/pcx.h"
#include "platform/platform.h"

ImageTexture imageTextures[embeddedImageCount];

uint32_t uploadTexture(const uint32_t* pixels, int32_t width, int32_t height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
    // This filter samples mipmaps, so it relies on the full chain gluBuild2DMipmaps makes below;
    // with level 0 alone the texture would be incomplete.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLfloat>(GL_LINEAR_MIPMAP_NEAREST));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Each word is the bytes blue, green, red, zero in memory; three
    // components drop the zero.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
    return name;
}

void lookupMultitexture() { lookupMultitextureThrough(platform::getGlProcAddress); }

void loadImageTextures() {
    for (int i = 0; i < embeddedImageCount; ++i) {
        // Each image sits behind its size word.
        const unsigned char* word = embeddedImages[i];
        // Least significant byte first: 10 27 00 00 is 0x2710, or 10000 bytes.
        const uint32_t size = static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                              static_cast<uint32_t>(word[2]) << 16 |
                              static_cast<uint32_t>(word[3]) << 24;
        PcxImage image;
        decodePcx(word + 4, size, image);
        imageTextures[i].texture = uploadTexture(image.pixels.data(), image.width, image.height);
        // A 640x480 image gives 1 and a 256x256 one 0.75; an image without rows gives 0 instead of
        // a division by zero.
        imageTextures[i].aspect =
            image.height > 0 ? static_cast<float>(image.width * 480.0 / (image.height * 640.0))
                             : 0.0f;
    }
}
