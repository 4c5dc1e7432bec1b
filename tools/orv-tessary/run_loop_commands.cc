// {"do":"run_loop"}: runs what is queued for the main run loop now.
#include "Foundation/Foundation.h"
#include "stand_in.h"

namespace {

ORV_STAND_IN_COMMAND("run_loop", ORV_KEYS(),
                     [](const Json::Value&) { NSRunLoop::mainRunLoop()->runPending(); });

}  // namespace
