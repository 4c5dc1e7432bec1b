// Hiding the values of the configuration keys "secret" and "groupKey" in
// text that is about to be logged.
#ifndef SHARED_CONFIG_MASKING_H_
#define SHARED_CONFIG_MASKING_H_

#include <string>

// Returns |text| with the value of every member named "secret" or "groupKey"
// written as three asterisks, at any depth. Works on any text, valid JSON or
// not: a key is a quoted name ("..." or '...', escapes decoded) or a bare
// word, followed (after blanks and comments) by ':'. A string value keeps its
// quotes ("***"); any other value - number, word, object, array - becomes ***
// whole. A value that runs to the end of a cut-off text is masked to the end.
std::string MaskConfigurationText(const std::string& text);

// True for the two key names whose values are never logged.
bool IsMaskedConfigurationKey(const std::string& key);

#endif  // SHARED_CONFIG_MASKING_H_
