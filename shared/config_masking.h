// Hiding the values of the configuration keys "secret" and "groupKey" in
// text that is about to be logged.
#ifndef SHARED_CONFIG_MASKING_H_
#define SHARED_CONFIG_MASKING_H_

#include <json/value.h>

#include <string>

// Returns |text| with the value of every member named "secret" or "groupKey"
// written as three asterisks (a string value keeps its quotes: "***") and
// every URL's password hidden (HideUrlPasswords), in linear time and a
// bounded stack whatever the text.
//  - A text that the configuration reader takes is masked by its structure:
//    the members are the ones the reader sees (names decoded, at any depth),
//    and everything else is shown as received, with two additions: a string
//    value that itself may be a JSON text becomes "***" whole when it holds
//    a masked member (or, not parsing, shows one to the scanner below), and
//    whatever follows the first value (which the reader ignores) is masked
//    as a broken text. Texts quoted inside strings are read to a few levels,
//    their nesting counted with the nesting they lie in against the reader's
//    bound; a string that may be JSON beyond either bound is hidden whole.
//  - A text that the reader refuses is scanned: a key is a quoted name
//    ("..." or '...', escapes decoded) or a bare word, followed by blanks and
//    ':'. A bare value runs to the next ',', '}', ']' or line end. The
//    scanner fails closed: where it cannot tell where a value ends (a
//    comment before or after the ':', an unclosed string or bracket), the
//    rest of the text becomes ***.
std::string MaskConfigurationText(const std::string& text);

// Reads |text| as json_compat::Parse does into |*root| and, when |masked| is
// not null, sets |*masked| to MaskConfigurationText(text), reading the text
// once. Returns whether the text parsed; |*masked| is set either way.
bool ParseConfigurationText(const std::string& text, Json::Value* root, std::string* masked);

// True for the two key names whose values are never logged.
bool IsMaskedConfigurationKey(const std::string& key);

#endif  // SHARED_CONFIG_MASKING_H_
