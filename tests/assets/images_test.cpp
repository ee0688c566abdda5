/*
 * Checks texture upload, the embedded images' textures and the multitexture lookup against a real
 * GL context. The fixture creates the context once for the suite, and the tests share the
 * multitextureAvailable flag, which a failed lookup clears and TearDown sets again. The lookup's
 * failure paths run through a fake driver function.
 */
#include "assets/images.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/multitexture.h"
#include "platform/platform.h"

namespace {

class ImagesGl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { platform::createCurrentGlContext(nullptr); }
    void TearDown() override { multitextureAvailable = true; }
};

TEST_F(ImagesGl, UploadKeepsRowOrderAndColoursAndBuildsMipmaps) {
    // Red, green / blue, white: the first row of the buffer is GL's first.
    const uint32_t pixels[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0x00ffffff};
    const uint32_t name = uploadTexture(pixels, 2, 2);
    // uploadTexture must leave its texture bound, as the queries below read whichever texture is
    // bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), name);

    std::vector<unsigned char> rgb(12);
    // A row of two RGB pixels is 6 bytes. The default pack alignment of 4 would pad it to 8, and
    // the read would then run past the 12 byte vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    EXPECT_EQ(rgb, (std::vector<unsigned char>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));

    GLint width1 = 0, format = 0, minFilter = 0, wrapS = 0, wrapT = 0, magFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(width1, 1);
    // A driver may report the old component count 3 in place of GL_RGB.
    EXPECT_TRUE(format == 3 || format == GL_RGB) << format;
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);
}

TEST_F(ImagesGl, EmbeddedImagesBecomeTexturesWithTheirAspects) {
    loadImageTextures();
    // Each aspect is width / height x 0.75: the first image, 228 by 82, gives 2.0854.
    const float aspects[embeddedImageCount] = {2.0854f, 3.6048f, 0.6628f, 0.7955f,
                                               2.8585f, 1.8438f, 1.9939f, 0.8333f};
    for (int i = 0; i < embeddedImageCount; ++i) {
        EXPECT_TRUE(glIsTexture(imageTextures[i].texture)) << i;
        EXPECT_NEAR(imageTextures[i].aspect, aspects[i], 5e-5) << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(imageTextures[i].texture, imageTextures[j].texture);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ImagesGl, OffscreenDriverHasTheMultitextureEntryPoints) {
    lookupMultitexture();
    EXPECT_TRUE(multitextureAvailable);
    EXPECT_NE(multitexture.glMultiTexCoord2dARB, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_INDEX_ARRAY));
}

// A driver that lacks the entry point named `missing` (none when empty) and
// records the names asked for.
std::string missing;
std::vector<std::string> asked;
int anyEntryPoint = 0;
// Hands out the address of an int as a non-null entry point, enough for a lookup that checks for
// null; the result must not be called.
void* fakeLookup(const char* name) {
    asked.emplace_back(name);
    return missing == name ? nullptr : &anyEntryPoint;
}

TEST_F(ImagesGl, AnyMissingEntryPointClearsTheFlag) {
    const std::vector<std::string> order = {"glActiveTextureARB", "glClientActiveTextureARB",
                                            "glMultiTexCoord2dARB"};
    const struct {
        std::string missing;
        bool available;
    } cases[] = {{"", true}, {order[0], false}, {order[1], false}, {order[2], false}};
    for (const auto& c : cases) {
        multitextureAvailable = true;
        missing = c.missing;
        asked.clear();
        lookupMultitextureThrough(fakeLookup);
        EXPECT_EQ(multitextureAvailable, c.available) << "missing " << c.missing;
        // All three names are asked for even when the first is missing, so the lookup does not
        // stop early.
        EXPECT_EQ(asked, order);
    }
    // A later lookup that finds everything does not set the flag back.
    missing = order[1];
    lookupMultitextureThrough(fakeLookup);
    missing.clear();
    lookupMultitextureThrough(fakeLookup);
    EXPECT_FALSE(multitextureAvailable);
    lookupMultitexture();  // leave the real entry points in place
}

}  // namespace
