// The intro's only window and its OpenGL context.
#pragma once

#include "platform/picture_size.h"
#include "platform/platform.h"

extern const char windowClassName[];
extern const char windowTitle[];

// Kept for the rest of the run; the device context is needed for the swap.
extern platform::Window mainWindow;
extern platform::Instance mainInstance;
extern platform::DeviceContext mainDeviceContext;
extern platform::GlContext mainGlContext;

// Registers the class, switches the display mode when full screen (ending
// the process with -1 when no mode can be set), creates and shows the
// window, creates the GL context and sets the viewport.
void createMainWindow(platform::Instance instance);

// Pixel format, context, initial GL state, both buffers cleared to black.
platform::GlContext createGlContext(platform::DeviceContext deviceContext);
