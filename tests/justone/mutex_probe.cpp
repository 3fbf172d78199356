// Another process that uses a named mutex: waits for a byte on its input,
// creates the mutex named by its first argument under the roots its others
// name (state, runtime and tmp folders), prints "created", "existed" or
// "failed <last error>", and keeps the handle until its input ends (or it is
// killed).
#include "platform/win/mutex.h"
#include "platform/win/mutex_place.h"

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    SetMutexRootsForTesting(MutexRoots{argv[2], argv[3], argv[4]});
    char go;
    if (::read(0, &go, 1) != 1)
        return 2;
    const HANDLE handle = CreateMutexA(nullptr, FALSE, argv[1]);
    const DWORD error = GetLastError();
    if (handle == 0)
        std::printf("failed %u\n", static_cast<unsigned>(error));
    else
        std::printf("%s\n", error == ERROR_ALREADY_EXISTS ? "existed" : "created");
    std::fflush(stdout);
    while (::read(0, &go, 1) > 0) {
    }
    return 0;
}
