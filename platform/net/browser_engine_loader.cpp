#include "platform/net/browser_engine_loader.h"

#include "platform/vcl/exceptions.h"
#include "platform/vcl/qt_text.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The folder of the shared library this code is linked into.
QString OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

}  // namespace

const BrowserEngineEntries& LoadBrowserEngine()
{
    static BrowserEngineEntries entries;
    if (entries.createView)
        return entries;

    // Kept alive on purpose: the engine cannot be unloaded while Qt still runs.
    static QLibrary* module = new QLibrary(OwnFolder() + QStringLiteral("/" VELNORT_BROWSER_ENGINE_FILE));
    const auto fail = [] { throw Exception(FromQString("Cannot load the browser engine: " + module->errorString())); };
    if (!module->load())
        fail();
    const auto createView = reinterpret_cast<CreateBrowserViewFunction>(module->resolve(CreateBrowserViewSymbol));
    const auto loadPage = reinterpret_cast<LoadBrowserPageFunction>(module->resolve(LoadBrowserPageSymbol));
    if (!createView || !loadPage)
        fail();
    entries = {createView, loadPage};
    return entries;
}
