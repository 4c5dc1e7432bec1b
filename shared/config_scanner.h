// Finding the values of "secret" and "groupKey" in configuration text that
// the configuration reader refuses: JavaScript-like objects, key=value
// pairs, texts cut short.
#ifndef SHARED_CONFIG_SCANNER_H_
#define SHARED_CONFIG_SCANNER_H_

#include <string>

// Appends |text| to |*out| with the values of the masked keys written as ***
// (a quoted value keeps its quotes), in linear time. A key is a quoted name
// ("...", '...' or `...`) or a bare name (word characters and \u escapes,
// in quotes of any kind), its escapes decoded as JavaScript does, followed
// by blanks, the ']' of a computed name, and ':' or '='. After ':' a value
// is read as a JavaScript expression: it runs to the next ',', '}' or ']'
// outside its brackets, strings (in any of the three quotes), regular
// expressions and comments, line breaks and blanks included; a string it
// starts with keeps its quotes. After '=' (form-encoded text) it runs to the
// next '&'. Where a value's end cannot be told (a comment before or after
// the separator, something not ASCII after the key, an unclosed string,
// bracket or regular expression, a bracket closed by another kind, a
// backquoted string holding ${...}, a '/' that may divide or start a regular
// expression, a comment written as in HTML), the rest of the text becomes
// ***.
void ScanConfigurationText(const std::string& text, std::string* out);

#endif  // SHARED_CONFIG_SCANNER_H_
