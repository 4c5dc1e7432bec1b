// Uniform type identifiers: the identifier that names a kind of data, made
// from a tag that another system uses for it (a MIME type).
#ifndef MACOS_CORESERVICES_CORESERVICES_H_
#define MACOS_CORESERVICES_CORESERVICES_H_

#include "CoreFoundation/CoreFoundation.h"

// "public.mime-type" and "public.filename-extension".
extern const CFStringRef kUTTagClassMIMEType;
extern const CFStringRef kUTTagClassFilenameExtension;

// UTTypeCreatePreferredIdentifierForTag: a new string (the caller releases
// it). For a MIME type (any letter case) that a declared type names, that
// type's identifier ("application/pdf" gives "com.adobe.pdf"); for any other
// tag a dynamic identifier: "dyn.a" and letters and digits that encode the
// tag class and the lower-cased tag, the same for the same tag every time.
// `conforming_to` narrows nothing here. NULL for a NULL tag class or tag.
CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef tag_class, CFStringRef tag,
                                                  CFStringRef conforming_to);

#endif  // MACOS_CORESERVICES_CORESERVICES_H_
