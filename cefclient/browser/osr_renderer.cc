/*
 * Keeps the rotation as two plain running values, neither wrapped nor limited to a range.
 */
#include "cefclient/browser/osr_renderer.h"

namespace client {

void OsrRenderer::SetSpin(float spinX, float spinY) {
  spin_x_ = spinX;
  spin_y_ = spinY;
}

void OsrRenderer::IncrementSpin(float spinDX, float spinDY) {
  spin_x_ -= spinDX;
  spin_y_ -= spinDY;
}

}  // namespace client
