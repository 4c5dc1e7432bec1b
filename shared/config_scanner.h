// Finding the values of "secret" and "groupKey" in configuration text that
// the configuration reader refuses: JavaScript-like objects, key=value
// pairs, texts cut short.
#ifndef SHARED_CONFIG_SCANNER_H_
#define SHARED_CONFIG_SCANNER_H_

#include <string>

// Appends |text| to |*out| with the values of the masked keys written as ***
// (a quoted value keeps its quotes), in linear time. A key is a quoted name
// ("..." or '...', escapes decoded) or a bare word (in quotes of any kind),
// followed by blanks, the ']' of a computed name, and ':' or '='. After ':' a bare value runs to
// the next ',', '}' or ']', line breaks and blanks included; after '=' (form-encoded text) to the
// next '&'. Where a value's end cannot be told (a comment before or after the separator, something
// not ASCII after the key, an unclosed string or bracket), the rest of the text becomes ***.
void ScanConfigurationText(const std::string& text, std::string* out);

#endif  // SHARED_CONFIG_SCANNER_H_
