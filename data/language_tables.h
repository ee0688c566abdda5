// In the text library (invtro_text), not data/'s: tables of text's records.
#pragma once

#include "text/language.h"

// The language tables: English, Spanish, Catalan.
extern const LanguageTable englishTable;
extern const LanguageTable spanishTable;
extern const LanguageTable catalanTable;
