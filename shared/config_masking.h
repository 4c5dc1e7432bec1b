// Hiding the values of the configuration keys "secret" and "groupKey" in
// text that is about to be logged.
#ifndef SHARED_CONFIG_MASKING_H_
#define SHARED_CONFIG_MASKING_H_

#include <json/value.h>

#include <string>

// Returns |text| with the value of every member named "secret" or "groupKey"
// written as three asterisks (a string value keeps its quotes: "***") and
// every URL's password hidden (HideUrlPasswords), in linear time and a
// bounded stack whatever the text. Every log line that shows a configuration
// text, value or name shows it through here.
//  - A text that the configuration reader takes is masked by its structure:
//    the members are the ones the reader sees (names decoded, at any depth).
//    Every string in it, name or value, and every comment is masked in turn
//    as a text of its own, decoded; a string that changes is shown masked
//    where it holds no escape, else as "***", and a comment that changes as
//    ***. Whatever follows the first value (which the reader ignores) is
//    masked as a broken text.
//  - A text that the reader refuses is scanned (ScanConfigurationText).
//  - It fails closed: the masked text is decoded once more (backslash
//    escapes, percent-encoding) and masked again; when that finds anything
//    to hide, the whole text is ***.
//  Texts decoded inside texts are read to a few levels, their nesting counted
//  with the nesting they lie in against the reader's bound; past either
//  bound, a text that could name a masked key or a URL's password is ***.
std::string MaskConfigurationText(const std::string& text);

// Reads |text| as json_compat::Parse does into |*root| and, when |masked| is
// not null, sets |*masked| to MaskConfigurationText(text), reading the text
// once. Returns whether the text parsed; |*masked| is set either way.
bool ParseConfigurationText(const std::string& text, Json::Value* root, std::string* masked);

// True for the two key names whose values are never logged.
bool IsMaskedConfigurationKey(const std::string& key);

#endif  // SHARED_CONFIG_MASKING_H_
