#include "assets/scene.h"

struct Scene {
    int unused;
};

Scene* createScene() { return new Scene{}; }
void readScene(const unsigned char*, Scene*) {}
void releaseScene(Scene* scene) { delete scene; }
