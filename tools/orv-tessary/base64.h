// Base64 (RFC 4648, with padding) for bytes in the transcript and scenarios.
#ifndef TOOLS_ORV_TESSARY_BASE64_H_
#define TOOLS_ORV_TESSARY_BASE64_H_

#include <string>

namespace stand_in {

std::string Base64Encode(const std::string& bytes);
// False for text that is not padded base64.
bool Base64Decode(const std::string& text, std::string* bytes);

}  // namespace stand_in

#endif  // TOOLS_ORV_TESSARY_BASE64_H_
