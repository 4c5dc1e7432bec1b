// The built ORVTessary.app, whole, for tests that run its programs from a
// copy: elsewhere than the build, or as another user.
#ifndef TESTS_SUPPORT_BUILT_BUNDLE_H_
#define TESTS_SUPPORT_BUILT_BUNDLE_H_

#include <string>

namespace orv_test {

// build/ORVTessary.app.
std::string BuiltBundlePath();
// The file name of the V8 library that the bundle carries in
// Contents/Frameworks.
std::string BundledV8Name();

// Copies the built bundle to |to| (which must not exist yet), readable and
// runnable by every user: folders 0755, programs 0755, other files 0644.
void CopyBuiltBundle(const std::string& to);

}  // namespace orv_test

#endif  // TESTS_SUPPORT_BUILT_BUNDLE_H_
