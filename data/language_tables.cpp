// In the text library (invtro_text), not data/'s: tables of text's records.
// The three language tables: English, Spanish, Catalan. Keys "a" to "u",
// texts in Latin-1 (the accented letters have no glyph and show as gaps).
#include "data/language_tables.h"

namespace {

// The three tables hold the same 21 keys in the same order, closed by a null pair, so a new key
// belongs in all three, before that pair. Some texts are parts of one sentence on page 3: "q" and
// "r" lead into the sound chip's name below them, so a translation of "r" must end ready for a
// noun.
const LanguageEntry english[] = {
    {"a", "may | 14 | 15 | 16"},   {"b", "2027"},
    {"c", "santa eulalia"},        {"d", "featuring:"},
    {"e", "demo competition"},     {"f", "intro competition"},
    {"g", "pixel graphics compo"}, {"h", "live coding sessions"},
    {"i", "talks and workshops"},  {"j", "retro computer expo"},
    {"k", "sleeping area"},        {"l", "hot meals all day"},
    {"m", "fast network"},         {"n", "all kinds of computers"},
    {"o", "are welcome here"},     {"p", "and consoles as well"},
    {"q", "special attention to"}, {"r", "the eight bit sound of"},
    {"s", "visit us at:"},         {"t", "presents:"},
    {"u", "greets go to:"},        {nullptr, nullptr},
};

// The texts of "g" and "h" are split because a hex escape takes in every hex digit that follows:
// unsplit, the "f" of "ficos" would make the escape \xe1f, too large for a char. An escape before
// a letter such as "s" or "n" needs no split.
const LanguageEntry spanish[] = {
    {"a", "mayo | 14 | 15 | 16"},
    {"b", "2027"},
    {"c", "santa eulalia"},
    {"d", "caracter\xedsticas:"},
    {"e", "concurso de demos"},
    {"f", "concurso de intros"},
    {"g",
     "concurso de gr\xe1"
     "ficos"},
    {"h",
     "sesiones de c\xf3"
     "digo"},
    {"i", "charlas y talleres"},
    {"j", "exposici\xf3n retro"},
    {"k", "zona para dormir"},
    {"l", "comida caliente"},
    {"m", "red r\xe1pida"},
    {"n", "todo tipo de ordenadores"},
    {"o", "son bienvenidos"},
    {"p", "y tambi\xe9n consolas"},
    {"q", "atenci\xf3n especial al"},
    {"r", "sonido de ocho bits del"},
    {"s", "visitadnos en:"},
    {"t", "presenta:"},
    {"u", "saludamos a:"},
    {nullptr, nullptr},
};

// Only "g" needs the split here. This is the one table of the three whose texts use an apostrophe
// or a hyphen.
const LanguageEntry catalan[] = {
    {"a", "maig | 14 | 15 | 16"},
    {"b", "2027"},
    {"c", "santa eul\xe0lia"},
    {"d", "caracter\xedstiques:"},
    {"e", "concurs de demos"},
    {"f", "concurs d'intros"},
    {"g",
     "concurs de gr\xe0"
     "fics"},
    {"h", "sessions de codi en viu"},
    {"i", "confer\xe8ncies i tallers"},
    {"j", "exposici\xf3 retro"},
    {"k", "zona per dormir"},
    {"l", "menjar calent tot el dia"},
    {"m", "xarxa r\xe0pida"},
    {"n", "tota mena d'ordinadors"},
    {"o", "s\xf3n benvinguts"},
    {"p", "i tamb\xe9 consoles"},
    {"q", "atenci\xf3 especial al"},
    {"r", "so de vuit bits del"},
    {"s", "visiteu-nos a:"},
    {"t", "presenta:"},
    {"u", "saludem a:"},
    {nullptr, nullptr},
};

}  // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declarations in the included header are what let other sources link to these three.
const LanguageTable englishTable{english};
const LanguageTable spanishTable{spanish};
const LanguageTable catalanTable{catalan};
