// Linked into every test program: the single-instance markers of the windows
// a test creates go to a folder inside the build, so that they meet neither
// the user's copies of the program nor the same tests of another build.
#include "platform/win/mutex_place.h"

namespace {

const bool placed = (SetMutexRootsForTesting(MutexRoots{TEST_MUTEX_ROOT, "", ""}), true);

}  // namespace
