/*
 * Turns a tag, such as a MIME type, into a uniform type identifier. The tag is lowered first; a
 * MIME type is then looked up in a fixed table, and whatever is not found there gets a dynamic
 * identifier computed from the tag class and the tag. Nothing is recorded, so equal input gives
 * equal text each time.
 */
#include <map>
#include <string>

#include "CoreServices/CoreServices.h"

// Never released, like the constants of the system's framework.
const CFStringRef kUTTagClassMIMEType = new NSString("public.mime-type");
const CFStringRef kUTTagClassFilenameExtension = new NSString("public.filename-extension");

namespace {

// MIME types (lower case) of the system's declared types.
const std::map<std::string, std::string>& DeclaredMimeTypes() {
  // Built on first use and never freed, so it stays valid while other statics are destroyed. Keys
  // must be lower case, or the lookup with a lowered tag misses them.
  static const auto* types = new std::map<std::string, std::string>{
      {"application/gzip", "org.gnu.gnu-zip-archive"},
      {"application/javascript", "com.netscape.javascript-source"},
      {"application/json", "public.json"},
      {"application/msword", "com.microsoft.word.doc"},
      {"application/pdf", "com.adobe.pdf"},
      {"application/rtf", "public.rtf"},
      {"application/vnd.ms-excel", "com.microsoft.excel.xls"},
      {"application/vnd.ms-powerpoint", "com.microsoft.powerpoint.ppt"},
      {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
       "org.openxmlformats.presentationml.presentation"},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       "org.openxmlformats.spreadsheetml.sheet"},
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       "org.openxmlformats.wordprocessingml.document"},
      {"application/x-gzip", "org.gnu.gnu-zip-archive"},
      {"application/x-tar", "public.tar-archive"},
      {"application/xml", "public.xml"},
      {"application/zip", "public.zip-archive"},
      {"audio/mpeg", "public.mp3"},
      {"audio/wav", "com.microsoft.waveform-audio"},
      {"audio/x-wav", "com.microsoft.waveform-audio"},
      {"image/bmp", "com.microsoft.bmp"},
      {"image/gif", "com.compuserve.gif"},
      {"image/jpeg", "public.jpeg"},
      {"image/png", "public.png"},
      {"image/svg+xml", "public.svg-image"},
      {"image/tiff", "public.tiff"},
      {"text/css", "public.css"},
      {"text/csv", "public.comma-separated-values-text"},
      {"text/html", "public.html"},
      {"text/javascript", "com.netscape.javascript-source"},
      {"text/plain", "public.plain-text"},
      {"text/rtf", "public.rtf"},
      {"text/xml", "public.xml"},
      {"video/mp4", "public.mpeg-4"},
      {"video/mpeg", "public.mpeg"},
      {"video/quicktime", "com.apple.quicktime-movie"},
  };
  return *types;
}

// Changes ASCII letters only, whatever the locale; the bytes of UTF-8 sequences pass unchanged.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Five bits at a time, in an alphabet without look-alike letters.
std::string Base32(const std::string& bytes) {
  static const char kAlphabet[] = "abcdefghkmnpqrstuvwxyz0123456789";
  std::string out;
  unsigned int buffer = 0;
  int bits = 0;
  for (unsigned char byte : bytes) {
    // Older bits may shift out at the top: at most 4 unread bits remain before a byte is added, so
    // 12 are needed at once.
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      out += kAlphabet[(buffer >> (bits - 5)) & 0x1F];
      bits -= 5;
    }
  }
  // The last 1 to 4 bits are padded with zeros on the right. "a" is 01100001: 01100 is 12, giving
  // 'q', and the remaining 001 becomes 00100, which is 4, giving 'e'.
  if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 0x1F];
  return out;
}

}  // namespace

// Each non-null result is a new object. The third argument is ignored.
CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef tag_class, CFStringRef tag,
                                                  CFStringRef) {
  if (!tag_class || !tag) return nullptr;
  const std::string lower_tag = Lower(tag->string());
  // Compared by text, so a class string other than the constant object matches too.
  if (tag_class->string() == kUTTagClassMIMEType->string()) {
    const auto found = DeclaredMimeTypes().find(lower_tag);
    if (found != DeclaredMimeTypes().end()) return new NSString(found->second);
  }
  // Filename extensions and undeclared MIME types end here. "PDF" and "pdf" give the same
  // identifier, and encoding the class along with the tag keeps equal tags of different classes
  // apart.
  return new NSString("dyn.a" + Base32(tag_class->string() + "=" + lower_tag));
}
