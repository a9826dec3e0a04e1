// SDL2_image, SDL2_mixer and SDL2_ttf for a build with no audio device and no fonts or
// decoded pictures (the rank server's replays): every open or load fails as it does when
// the library finds nothing, which the engine handles as silence, placeholder sprites and
// text without glyphs. Sprite sizes come from the image headers, not from these.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

extern "C" {

SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src) { return nullptr; }
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* src) { return nullptr; }
int IMG_SavePNG(SDL_Surface* surface, const char* file) { return -1; }

int Mix_Init(int flags) { return 0; }
void Mix_Quit() {}
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) { return -1; }
void Mix_CloseAudio() {}
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) { return 0; }
int Mix_AllocateChannels(int numchans) { return 0; }
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) { return nullptr; }
void Mix_FreeChunk(Mix_Chunk* chunk) {}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) { return -1; }
int Mix_HaltChannel(int channel) { return 0; }
int Mix_Playing(int channel) { return 0; }
int Mix_Volume(int channel, int volume) { return 0; }
int Mix_MasterVolume(int volume) { return 0; }

int TTF_Init() { return -1; }
void TTF_Quit() {}
TTF_Font* TTF_OpenFontIndex(const char* file, int ptsize, long index) { return nullptr; }
void TTF_CloseFont(TTF_Font* font) {}
int TTF_FontAscent(const TTF_Font* font) { return 0; }
int TTF_FontLineSkip(const TTF_Font* font) { return 0; }
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) { return 0; }
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance) {
  return -1;
}
SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg) { return nullptr; }

}  // extern "C"
