/*
 * Gathers the separately defined image blobs into one table, whose index is the load order.
 */
#include "data/embedded.h"

extern const unsigned char image0[], image1[], image2[], image3[], image4[], image5[], image6[],
    image7[];

const unsigned char* const embeddedImages[embeddedImageCount] = {image0, image1, image2, image3,
                                                                 image4, image5, image6, image7};
