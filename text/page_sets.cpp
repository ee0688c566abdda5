/*
 * Ties textPages to its greeting times; name 2 starts at tick 1164.
 */
#include "text/page_sets.h"

#include "data/text_pages.h"

const PageSet introPages = {textPages, {1030.0f, 67.0f, 67.0f, 67.0f, 67.0f}};
