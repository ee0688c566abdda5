/*
 * Opens the window that mainWindowProc serves, full screen or titled, and prepares OpenGL in it.
 * createMainWindow reads settings.fullScreen, so the settings must be in place before it runs. It
 * fills the four globals, and the main loop later hands mainDeviceContext to drawFrame for the
 * swap.
 */
#include "shell/window.h"

#include "platform/gl.h"

#include <cstdlib>

#include "shell/intro.h"
#include "shell/settings.h"

const char windowClassName[] = "invtro";
// The event's site as page 4 gives it.
const char windowTitle[] = "tolvex  party 01  ::::  www.tinybattle.example";

platform::Window mainWindow;
platform::Instance mainInstance;
platform::DeviceContext mainDeviceContext;
platform::GlContext mainGlContext;

// Full screen takes the first colour depth the driver accepts.
static constexpr int32_t fullScreenDepths[] = {32, 24, 16, 8};

void createMainWindow(platform::Instance instance) {
    platform::registerWindowClass(instance, windowClassName, mainWindowProc);

    const char* title;
    bool popup;
    if (settings.fullScreen == 1) {
        bool set = false;
        // Stops at the first accepted mode: 16 bits are tried only after 32 and 24 were refused.
        for (int32_t depth : fullScreenDepths) {
            if (platform::changeDisplayMode(pictureWidth, pictureHeight, depth)) {
                set = true;
                break;
            }
        }
        if (!set) {
            std::exit(-1);
        }
        platform::showCursor(false);
        title = nullptr;
        popup = true;
    } else {
        title = windowTitle;
        popup = false;
    }

    platform::Window window = platform::createWindow(instance, windowClassName, title, popup, 0, 0,
                                                     pictureWidth, pictureHeight);
    mainWindow = window;
    mainInstance = instance;
    mainDeviceContext = platform::getDeviceContext(window);
    platform::showWindow(window);
    // glViewport acts on the current context, so the context has to come first.
    mainGlContext = createGlContext(mainDeviceContext);
    glViewport(0, 0, pictureWidth, pictureHeight);
}

platform::GlContext createGlContext(platform::DeviceContext deviceContext) {
    platform::GlContext context = platform::createCurrentGlContext(deviceContext);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // A fragment at equal depth passes and replaces the one drawn before it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // A clear fills only the back buffer, so it is repeated after a swap to reach the other one.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform::swapBuffers(deviceContext);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform::swapBuffers(deviceContext);
    return context;
}
