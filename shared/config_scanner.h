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
// is a string in any of the three quotes, a bracketed value (whose strings,
// regular expressions and comments are skipped), or a bare value that runs
// to the next ',', '}' or ']', line breaks and blanks included, past a
// regular expression it starts with; after '=' (form-encoded text) to the
// next '&'. Where a value's end cannot be told (a comment before or after
// the separator, something not ASCII after the key, an unclosed string,
// bracket or regular expression, a backquoted string holding ${...}), the
// rest of the text becomes ***.
void ScanConfigurationText(const std::string& text, std::string* out);

#endif  // SHARED_CONFIG_SCANNER_H_
