// Counting the values of a JSON text before it is parsed, so that a text
// whose parsing would cost too much memory is refused unparsed.
#ifndef SHARED_JSON_VALUE_COUNT_H_
#define SHARED_JSON_VALUE_COUNT_H_

#include <cstddef>
#include <string>

// At least as many as the values and member names the parser can make of
// |text| (marks inside strings count too): each but the first follows a
// '[', '{', ',' or ':'.
size_t JsonValuesAtMost(const std::string& text);

#endif  // SHARED_JSON_VALUE_COUNT_H_
