// {"do":"bytes", ...}: drives one byte write handler as a stream writer's
// caller does. "grow":N makes a new one; then "write":TEXT (one Write of
// element size 1), "seek":[OFFSET,ORIGIN], "tell":true and "contents":true
// (the Tell bytes from GetStorage, as text), one of them a line. Each is
// followed by {"result":V}.
#include <climits>
#include <string>

#include "cefclient/browser/bytes_write_handler.h"
#include "stand_in.h"

namespace {

CefRefPtr<client::BytesWriteHandler>& Handler() {
  static CefRefPtr<client::BytesWriteHandler> handler;
  return handler;
}

client::BytesWriteHandler* Current() {
  if (!Handler()) throw stand_in::Malformed("no byte handler yet: \"grow\" makes one");
  return Handler().get();
}

int64 WholeNumber(const Json::Value& value, const char* what) {
  if (!value.isInt64()) throw stand_in::Malformed(std::string(what) + " must be a whole number");
  return value.asInt64();
}

// The most a scenario may ask a handler to hold: far beyond any test, and
// an allocation every build (the sanitizers' included) can make.
const int64 kLargestGrowth = int64{1} << 30;

Json::Value Run(const Json::Value& command) {
  const int actions = command.isMember("grow") + command.isMember("write") +
                      command.isMember("seek") + command.isMember("tell") +
                      command.isMember("contents");
  if (actions != 1)
    throw stand_in::Malformed("\"bytes\" needs one of grow, write, seek, tell, contents");
  if (command.isMember("grow")) {
    const int64 grow = WholeNumber(command["grow"], "\"grow\"");
    if (grow < 0 || grow > kLargestGrowth)
      throw stand_in::Malformed("\"grow\" must be from 0 to " + std::to_string(kLargestGrowth));
    Handler() = new client::BytesWriteHandler(static_cast<size_t>(grow));
    return true;
  }
  if (command.isMember("write")) {
    const std::string text = stand_in::Text(command, "write", "");
    return Json::UInt64(Current()->Write(text.data(), 1, text.size()));
  }
  if (command.isMember("seek")) {
    const Json::Value& seek = command["seek"];
    if (!seek.isArray() || seek.size() != 2)
      throw stand_in::Malformed("\"seek\" must be [OFFSET, ORIGIN]");
    const int64 origin = WholeNumber(seek[1], "the origin");
    if (origin < INT_MIN || origin > INT_MAX) throw stand_in::Malformed("origin out of range");
    return Current()->Seek(WholeNumber(seek[0], "the offset"), static_cast<int>(origin));
  }
  if (command.isMember("tell")) return Json::Int64(Current()->Tell());
  client::BytesWriteHandler* handler = Current();
  return std::string(static_cast<const char*>(handler->GetStorage()),
                     static_cast<size_t>(handler->Tell()));
}

ORV_STAND_IN_COMMAND("bytes", ORV_KEYS("grow", "write", "seek", "tell", "contents"),
                     [](const Json::Value& command) { stand_in::Emit("result", Run(command)); });

}  // namespace
