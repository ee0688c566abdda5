// The browser's side of the web backend (web_library.js), as C calls.
#pragma once

#include <cstdint>

extern "C" {

double invtro_clock_ms(void);
void invtro_set_hidden(int hidden);
int invtro_create_context(void);
void invtro_show_picture(int fullScreen, int cursor);  // fullScreen -1: as it is
void invtro_swapped(void);
int invtro_wait_frame(void);  // asynchronous: gives the browser its turn
int invtro_audio_open(int rate);
void invtro_audio_start(const void* pcm, uint32_t bytes);
uint32_t invtro_audio_position(void);
void invtro_audio_stop(void);
void invtro_audio_close(void);
void invtro_ended(int status, int how);  // how: a RunEnd (web_entry.h)
int invtro_choice(int which);            // which: a PageChoice (web_entry.h)
void invtro_text_line(const char* latin1);
}
