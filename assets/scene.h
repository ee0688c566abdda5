// The scene stream reader.
#pragma once

struct Scene;

Scene* createScene();
void readScene(const unsigned char* stream, Scene* scene);
void releaseScene(Scene* scene);
