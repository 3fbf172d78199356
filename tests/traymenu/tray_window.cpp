/*
 * Drives the tray window the way a user reaches it and reads back what the user would see.
 * DeliverPostedMessages runs the message loop after each action, so handlers for the posted
 * messages have run before anything is checked. WindowState builds a state string that tests
 * compare with the fixed strings from Shown, InTray and MinimisedInTaskbar. An IconCalls object
 * records the notify-icon calls while it lives. The first call it records supplies the window and
 * id that ClickIcon and ChooseFromMenu use to click the icon.
 */
#include "tests/traymenu/tray_window.h"
#include "tests/support/popup_menu_watch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace traymenu {

void DeliverPostedMessages()
{
    // Each round lets messages posted during the previous round be handled as well.
    for (int round = 0; round < 4; ++round)
        Application->ProcessMessages();
}

std::string WindowState(TForm1* form)
{
    QWidget* window = form->Widget();
    // The parts come in the same order and wording as the expected strings. For example, N1
    // disabled, N2 enabled, the window visible and page 0 gives exactly Shown(0).
    std::string state = std::string("N1 ") + (form->N1->Enabled() ? "on" : "off") + ", N2 " +
                        (form->N2->Enabled() ? "on" : "off");
    // A window that is both hidden and minimised reads "window hidden", because hidden is tested
    // first.
    if (!window->isVisible())
        state += ", window hidden";
    else if (window->isMinimized())
        state += ", window minimised";
    else
        state += ", window shown";
    // The entry stands while the window is mapped, minimised or not.
    state += window->isVisible() ? ", taskbar entry" : ", no taskbar entry";
    return state + ", tab " + std::to_string(form->PageControl1->ActivePageIndex());
}

std::string Shown(int tab)
{
    return "N1 off, N2 on, window shown, taskbar entry, tab " + std::to_string(tab);
}

std::string InTray(int tab)
{
    return "N1 on, N2 off, window hidden, no taskbar entry, tab " + std::to_string(tab);
}

std::string MinimisedInTaskbar(int tab)
{
    return "N1 on, N2 off, window minimised, taskbar entry, tab " + std::to_string(tab);
}

IconCalls::IconCalls()
{
    // The recorder captures this, so the destructor must clear it before the vector goes.
    SetNotifyIconRecorder([this](const TNotifyIconCall& call) { calls.push_back(call); });
}

IconCalls::~IconCalls()
{
    SetNotifyIconRecorder({});
}

HWND IconCalls::Window() const
{
    // Returns 0 if nothing was recorded, so a click then targets window 0, id 0.
    return calls.empty() ? 0 : calls.front().data.hWnd;
}

UINT IconCalls::Id() const
{
    return calls.empty() ? 0 : calls.front().data.uID;
}

void PressMinimiseButton(TForm1* form)
{
    QWidget* window = form->Widget();
    // The minimised flag is ORed into the current state, so the other state flags are kept.
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    DeliverPostedMessages();
}

void ClickIcon(const IconCalls& icon, TNotifyIconClick click)
{
    // A failed ASSERT returns only from this helper, and the caller goes on.
    ASSERT_TRUE(ClickNotifyIcon(icon.Window(), icon.Id(), click)) << "the icon is gone";
    DeliverPostedMessages();
}

std::string ChooseFromMenu(TForm1* form, const IconCalls& icon, char accessKey)
{
    std::string greyed;
    // The watch exists before the right click, so its callback runs while the menu is open. It
    // reads N1 to N5 in order, for example "X----".
    const testsupport::PopupMenuWatch watch([&](QWidget* menu) {
        for (TMenuItem* item : {form->N1, form->N2, form->N3, form->N4, form->N5})
            greyed += item->Action()->isEnabled() ? '-' : 'X';
        QTest::keyClick(menu, accessKey);
        // A key on a greyed item leaves the menu open, so it is closed here.
        if (menu->isVisible())
            menu->close();
    });
    ClickIcon(icon, TNotifyIconClick::RightClick);
    // Stays empty if no menu appeared.
    return greyed;
}

} // namespace traymenu
