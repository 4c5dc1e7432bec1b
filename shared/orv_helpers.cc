#include "shared/orv_helpers.h"

#include <pthread.h>
#include <unistd.h>

int ORVHelpers::getPid() { return static_cast<int>(getpid()); }

uint32_t ORVHelpers::getThreadId() {
  // pthread_t is an unsigned long handle here; only its low half is shown.
  return static_cast<uint32_t>(pthread_self());
}
