// Process and thread ids as the program's log lines write them.
#ifndef SHARED_ORV_HELPERS_H_
#define SHARED_ORV_HELPERS_H_

#include <cstdint>

class ORVHelpers {
 public:
  // The process id.
  static int getPid();
  // The low 32 bits of the calling thread's pthread handle; log lines write
  // it in lower-case hexadecimal without prefix.
  static uint32_t getThreadId();
};

#endif  // SHARED_ORV_HELPERS_H_
