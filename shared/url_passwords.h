// Hiding the passwords of URLs in text that is about to be logged: a URL's
// password is as secret as the configuration's "secret".
#ifndef SHARED_URL_PASSWORDS_H_
#define SHARED_URL_PASSWORDS_H_

#include <string>

// Returns |text| with the password of every URL in it written as three
// asterisks: scheme://user:***@host, and user:***@host without a scheme (as a
// proxy is given). A URL's host runs from its '@' to a blank, a quote, '/',
// '\', '<', '>', '?' or '#'; its password runs back from the last '@' before
// that end to the first ':' of the word that holds the nearest ':' (so a
// password may hold blanks, '/' and ':'), unless a blank follows that ':'
// (a label: "mail: a@b"). Looking back stops at a quote, '<', '>', a line
// break, the "//" after a scheme, or the previous URL's host. In linear
// time.
std::string HideUrlPasswords(std::string text);

#endif  // SHARED_URL_PASSWORDS_H_
