/*
 * Keeps a two-way map between Qt objects and numeric window handles. An object gets its handle
 * once, on its first request, and both entries are dropped when the object is destroyed.
 */
#include "platform/win/window_handles.h"

#include <QObject>

#include <map>

namespace {

struct Registry {
    std::map<HWND, QObject*> objects;
    std::map<QObject*, HWND> handles;
    HWND next = 0x40000000;  // apart from the hidden message windows of messages.h
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

HWND HandleOfWindowObject(QObject* object)
{
    Registry& registry = TheRegistry();
    const auto found = registry.handles.find(object);
    if (found != registry.handles.end())
        return found->second;
    const HWND handle = registry.next;
    // The handles go up in steps of 4: the first object gets 0x40000000 and the second 0x40000004.
    // The counter only grows, so a dead object's handle is not handed to a new one.
    registry.next += 4;
    registry.objects[handle] = object;
    registry.handles[object] = handle;
    // Erasing both entries on destruction lets WindowObjectOf return nullptr for a dead handle
    // rather than a dangling pointer.
    QObject::connect(object, &QObject::destroyed, [object, handle] {
        Registry& r = TheRegistry();
        r.objects.erase(handle);
        r.handles.erase(object);
    });
    return handle;
}

QObject* WindowObjectOf(HWND handle)
{
    Registry& registry = TheRegistry();
    const auto found = registry.objects.find(handle);
    return found == registry.objects.end() ? nullptr : found->second;
}
