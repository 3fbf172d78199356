// The edit boxes' context menus in the language of the system's locale, as
// the platform shows its standard menus: the user right-clicks the title
// box and the description box on a desktop started under that locale.
#include "main_window_on_desktop.h"

#include <QApplication>
#include <QLocale>
#include <QMenu>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::WaitUntil;

namespace {

struct LocaleCase {
    const char* lang;
    const char* localeName;
    std::vector<std::string> menu;  // the entries, separators left out
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << "LANG=" << c.lang;
}

// The locale is set before the toolkit starts; it reads it once a process.
class MenuLanguage : public MainWindowOnADesktop, public ::testing::WithParamInterface<LocaleCase> {
protected:
    void SetUp() override
    {
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            unsetenv(variable);
        setenv("LANG", GetParam().lang, 1);
        MainWindowOnADesktop::SetUp();
    }

    // The entries of the menu a right click at the middle of `widget` opens.
    std::vector<std::string> ContextMenu(QWidget* widget)
    {
        Click(widget, widget->rect().center(), 3);
        QMenu* menu = nullptr;
        if (!WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 10s))
            return {"(the right click opened no menu)"};
        std::vector<std::string> entries;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries.push_back(action->text().toStdString());
        menu->close();
        return entries;
    }
};

TEST_P(MenuLanguage, TheEditBoxesContextMenusAreInTheSystemsLanguage)
{
    ASSERT_EQ(QLocale::system().name(), GetParam().localeName) << "the toolkit read another locale";
    ShowActive();
    EXPECT_EQ(ContextMenu(form->company->Widget()), GetParam().menu) << "the title box";
    EXPECT_EQ(ContextMenu(form->advert->Widget()), GetParam().menu) << "the description box";
    // The program's own texts stay as they are.
    EXPECT_EQ(form->Label1->Caption(), Cp936("站点标题："));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, MenuLanguage,
    ::testing::Values(
        LocaleCase{"zh_CN.UTF-8", "zh_CN",
                   {"撤消(&U)\tCtrl+Z", "重做(&R)\tCtrl+Shift+Z", "剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C",
                    "粘贴(&P)\tCtrl+V", "删除", "全选\tCtrl+A"}},
        LocaleCase{"en_US.UTF-8", "en_US",
                   {"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                    "Delete", "Select All\tCtrl+A"}}),
    [](const auto& info) { return std::string(info.param.localeName); });

}  // namespace
