// fontconfig, libcurl and libpng for a build that finds no fonts, sends no web request and
// decodes no picture (the rank server's replays): each answers as with nothing installed
// or no network, which the engine already reports once and goes on from.
#include <curl/curl.h>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <cstdlib>

extern "C" {

// Null is fontconfig's answer when the configuration cannot be loaded; the calls below take the
// config without ever looking at it.
FcConfig* FcInitLoadConfigAndFonts() { return nullptr; }
void FcConfigDestroy(FcConfig* config) {}
FcPattern* FcNameParse(const FcChar8* name) { return nullptr; }
FcBool FcConfigSubstitute(FcConfig* config, FcPattern* p, FcMatchKind kind) { return FcFalse; }
void FcDefaultSubstitute(FcPattern* pattern) {}
// The miss is told twice, by the result code and by the null pattern, so a caller may test either
// one.
FcPattern* FcFontMatch(FcConfig* config, FcPattern* p, FcResult* result) {
  if (result) *result = FcResultNoMatch;
  return nullptr;
}
void FcPatternDestroy(FcPattern* p) {}
// The output is not written, here or in the string getter below, so a caller may use it only after
// seeing FcResultMatch.
FcResult FcPatternGetInteger(const FcPattern* p, const char* object, int n, int* i) { return FcResultNoMatch; }
FcResult FcPatternGetString(const FcPattern* p, const char* object, int n, FcChar8** s) { return FcResultNoMatch; }

// Any code but CURLE_OK means that libcurl did not start.
CURLcode curl_global_init(long flags) { return CURLE_FAILED_INIT; }
CURL* curl_easy_init() { return nullptr; }
void curl_easy_cleanup(CURL* curl) {}
// The variable argument is never read, as its type depends on the option; a pointer or callback
// passed here is not kept.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) { return CURLE_FAILED_INIT; }
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) { return CURLE_FAILED_INIT; }
// Hands back the list it was given and allocates nothing: a list started from null stays null
// however many headers are added.
curl_slist* curl_slist_append(curl_slist* list, const char* text) { return list; }
// The same literal for every code, CURLE_OK included; it lives as long as the program and must not
// be freed.
const char* curl_easy_strerror(CURLcode) { return "no web requests in the headless build"; }
CURLM* curl_multi_init() { return nullptr; }
CURLMcode curl_multi_cleanup(CURLM* multi_handle) { return CURLM_BAD_HANDLE; }
CURLMcode curl_multi_add_handle(CURLM* multi_handle, CURL* curl_handle) { return CURLM_BAD_HANDLE; }
CURLMcode curl_multi_remove_handle(CURLM* multi_handle, CURL* curl_handle) { return CURLM_BAD_HANDLE; }
// Zero running transfers ends a loop that waits for the count to drop, even if that loop ignores
// the returned code.
CURLMcode curl_multi_perform(CURLM* multi_handle, int* running_handles) {
  if (running_handles) *running_handles = 0;
  return CURLM_BAD_HANDLE;
}
// Null with nothing left in the queue ends a drain loop on its first turn.
CURLMsg* curl_multi_info_read(CURLM* multi_handle, int* msgs_in_queue) {
  if (msgs_in_queue) *msgs_in_queue = 0;
  return nullptr;
}
const char* curl_multi_strerror(CURLMcode) { return "no web requests in the headless build"; }

// No read struct is ever made, so the rest are never reached with one.
png_structp png_create_read_struct(png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn,
                                   png_error_ptr warn_fn) {
  // Null is how libpng reports that it could not set up a reader. The error callbacks are not
  // stored, so none of them is ever called from here.
  return nullptr;
}
png_infop png_create_info_struct(png_const_structrp png_ptr) { return nullptr; }
void png_destroy_read_struct(png_structpp png_ptr_ptr, png_infopp info_ptr_ptr, png_infopp end_info_ptr_ptr) {}
// libpng declares this and png_longjmp as never returning, and callers are compiled on that
// promise, so the body has to end the process and not fall through.
void png_error(png_const_structrp png_ptr, png_const_charp error_message) { std::abort(); }
void png_longjmp(png_const_structrp png_ptr, int val) { std::abort(); }
// The png_jmpbuf macro dereferences this result, so a caller must have turned back at the null
// read struct before it reaches setjmp.
jmp_buf* png_set_longjmp_fn(png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size) {
  return nullptr;
}
png_voidp png_get_error_ptr(png_const_structrp png_ptr) { return nullptr; }
png_voidp png_get_io_ptr(png_const_structrp png_ptr) { return nullptr; }
void png_set_read_fn(png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr read_data_fn) {}
void png_read_info(png_structrp png_ptr, png_inforp info_ptr) {}
void png_read_update_info(png_structrp png_ptr, png_inforp info_ptr) {}
// Leaves the row buffer untouched.
void png_read_row(png_structrp png_ptr, png_bytep row, png_bytep display_row) {}
png_uint_32 png_get_image_width(png_const_structrp png_ptr, png_const_inforp info_ptr) { return 0; }
png_uint_32 png_get_image_height(png_const_structrp png_ptr, png_const_inforp info_ptr) { return 0; }
png_byte png_get_bit_depth(png_const_structrp png_ptr, png_const_inforp info_ptr) { return 0; }
png_byte png_get_color_type(png_const_structrp png_ptr, png_const_inforp info_ptr) { return 0; }
png_byte png_get_interlace_type(png_const_structrp png_ptr, png_const_inforp info_ptr) { return 0; }
// Zero agrees with the zero width and height above: a buffer sized from these is empty.
size_t png_get_rowbytes(png_const_structrp png_ptr, png_const_inforp info_ptr) { return 0; }
png_uint_32 png_get_valid(png_const_structrp png_ptr, png_const_inforp info_ptr, png_uint_32 flag) { return 0; }
void png_set_expand_gray_1_2_4_to_8(png_structrp png_ptr) {}
void png_set_filler(png_structrp png_ptr, png_uint_32 filler, int flags) {}
void png_set_gray_to_rgb(png_structrp png_ptr) {}
void png_set_palette_to_rgb(png_structrp png_ptr) {}
void png_set_strip_16(png_structrp png_ptr) {}
void png_set_tRNS_to_alpha(png_structrp png_ptr) {}

}  // extern "C"
