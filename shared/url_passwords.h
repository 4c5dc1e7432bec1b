// Hiding the passwords of URLs in text that is about to be logged: a URL's
// password is as secret as the configuration's "secret".
#ifndef SHARED_URL_PASSWORDS_H_
#define SHARED_URL_PASSWORDS_H_

#include <string>

// Returns |text| with the password of every URL in it written as three
// asterisks: scheme://user:***@host, and user:***@host without a scheme (as a
// proxy is given). The user info of a URL runs back from its first '@' to a
// blank, a quote, '/', '\', '<' or '>'; the password is what follows its
// first ':', up to the last '@' before the host ends. In linear time.
std::string HideUrlPasswords(std::string text);

#endif  // SHARED_URL_PASSWORDS_H_
