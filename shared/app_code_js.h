// The page script of the bridge (shared/app_code.js), built into the program.
// The bytes are not zero-terminated: read exactly shared_app_code_js_len.
#ifndef SHARED_APP_CODE_JS_H_
#define SHARED_APP_CODE_JS_H_

extern unsigned char shared_app_code_js[];
extern unsigned int shared_app_code_js_len;

#endif  // SHARED_APP_CODE_JS_H_
