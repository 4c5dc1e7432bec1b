/*
 * Bounds a JSON text's values by counting marks: [1,2] gives 3.
 */
#include "shared/json_value_count.h"

size_t JsonValuesAtMost(const std::string& text) {
  size_t marks = 1;
  for (const char c : text) marks += c == '[' || c == '{' || c == ',' || c == ':';
  return marks;
}
