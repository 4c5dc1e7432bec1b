// Hiding the passwords of URLs in text that is about to be logged: a URL's
// password is as secret as the configuration's "secret".
#ifndef SHARED_URL_PASSWORDS_H_
#define SHARED_URL_PASSWORDS_H_

#include <string>

// Returns |text| with the password of every URL in it written as three
// asterisks: scheme://user:***@host, and user:***@host without a scheme (as a
// proxy is given). A URL's host follows the last '@' of its user info and
// runs to a blank, a quote, '/', '\', '<', '>', '?' or '#' (so a user name or
// password may hold '@'). The user info starts behind a scheme's "://", or
// else at the word that holds its last ':'; it starts no earlier than a line
// break or the end of the host of a URL whose password was hidden. Its
// password is everything after its first ':' (so it may hold blanks, '/',
// ':', '@' and quotes). Without a scheme, a ':' before a blank is a label
// ("mail: a@b"), not the start of a password. In linear time.
std::string HideUrlPasswords(std::string text);

#endif  // SHARED_URL_PASSWORDS_H_
