// Where a user's named mutexes keep their lock files: velnort-mutex, a folder
// private to the user, in the first usable of three roots. The roots follow
// from the user's id and account alone, never from the environment, so every
// copy the user starts finds the same folder however it was started.
#pragma once

#include <optional>
#include <string>

struct MutexRoots {
    // The state folder in the account's home: used when the user owns it and
    // nobody else may write into it; missing folders on the way are made
    // (0700) inside folders of the user's own. It outlives sessions, so it
    // comes first.
    std::string state;
    // The login manager's runtime folder of the user: used when it is private
    // to the user (it exists only while the user has a session).
    std::string runtime;
    // A folder of the user's own in /tmp, made (0700) when missing; used when
    // it is private to the user, and otherwise no root is usable.
    std::string tmp;
};

// The roots of the effective user: <home>/.local/state with the home from the
// password database, /run/user/<uid> and /tmp/velnort-<uid>. A root that is
// empty or not absolute is not used.
MutexRoots UsersMutexRoots();

// Opens (making it when missing) the mutex folder in the first usable root;
// -1 with errno set when no root is usable or the mutex folder there is not
// private to the user.
int OpenMutexFolder(const MutexRoots& roots);

// The roots the named mutexes of this process use: the user's, unless a test
// program has set roots of its own, apart from the user's copies of the
// program. Setting nullopt goes back to the user's; returns what was set before.
MutexRoots MutexRootsInUse();
std::optional<MutexRoots> SetMutexRootsForTesting(std::optional<MutexRoots> roots);
