// {"do":"event", ...}: the window server's part. It builds an NSEvent and
// dispatches it to the local monitors, then (unless "to_view" is false) to
// the view method for its type.
#include <set>

#include "stand_in.h"
#include "view_scene.h"

namespace stand_in {
namespace {

bool HasViewMethod(NSEventType type) {
  static const std::set<NSEventType> kTypes = {1, 2,  3,  4,  5,  6,  7,  8,
                                               9, 10, 11, 12, 22, 25, 26, 27};
  return kTypes.count(type) != 0;
}

void DispatchEvent(const Json::Value& command) {
  ViewScene& scene = ViewScene::Get();
  bool to_view = Bool(command, "to_view", true);
  NSEvent* event = EventOf(command, scene);
  NSResponder* target = nullptr;
  if (to_view) {
    target = scene.RequireView();
    if (!HasViewMethod(event->type()))
      throw Malformed("event type " + std::to_string(event->type()) + " has no view method");
  }
  NSEvent::dispatch(event, target);
}

ORV_STAND_IN_COMMAND("event", EventKeys({"to_view"}), DispatchEvent);

}  // namespace
}  // namespace stand_in
