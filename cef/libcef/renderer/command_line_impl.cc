/*
 * Holds a command line as a vector of arguments and answers switch queries by scanning it anew
 * each time. Element 0 is the program's place and is not searched. Appended switches go to the
 * end, where they override earlier ones of the same name.
 */
#include "include/cef_command_line.h"

#include <string>
#include <vector>

namespace {

class CefCommandLineImpl : public CefCommandLine {
 public:
  void InitFromArgv(int argc, const char* const* argv) override {
    argv_.clear();
    for (int i = 0; i < argc; ++i) argv_.push_back(argv[i] ? argv[i] : "");
  }

  bool HasSwitch(const CefString& name) override {
    std::string value;
    return Find(name.ToString(), &value);
  }

  CefString GetSwitchValue(const CefString& name) override {
    std::string value;
    Find(name.ToString(), &value);
    return value;
  }

  void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
    std::string arg = "--" + name.ToString();
    if (!value.empty()) arg += "=" + value.ToString();
    // Fills element 0 of an empty command line; otherwise the first switch would land where Find
    // does not look.
    if (argv_.empty()) argv_.push_back("");
    argv_.push_back(arg);
  }

 private:
  // The last "--name" or "--name=value" wins, as in Chromium.
  bool Find(const std::string& name, std::string* value) const {
    bool found = false;
    const std::string prefix = "--" + name;
    for (size_t i = 1; i < argv_.size(); ++i) {
      const std::string& arg = argv_[i];
      if (arg.compare(0, prefix.size(), prefix) != 0) continue;
      // A matching prefix is not enough: for the name "type", the argument "--types=a" goes on
      // with 's' rather than ending or having '=', and is passed over.
      if (arg.size() == prefix.size()) {
        value->clear();
        found = true;
      } else if (arg[prefix.size()] == '=') {
        *value = arg.substr(prefix.size() + 1);
        found = true;
      }
    }
    return found;
  }

  std::vector<std::string> argv_;

  IMPLEMENT_REFCOUNTING(CefCommandLineImpl);
};

}  // namespace

// static
CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CefCommandLineImpl; }
