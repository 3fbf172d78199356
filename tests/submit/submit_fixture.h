// The main window in a folder of its own, its engines routed to the loopback
// server, and every dialog answered and kept for the test.
#pragma once

#include "app/Unit1.h"
#include "platform/vcl/dialogs.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proxy_route.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <QObject>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

// Records what the status bar showed each time it was painted, and how many
// requests the server had received by then.
class StatusPaints : public QObject {
public:
    StatusPaints(TForm1* form, const testsupport::LoopbackServer& server);
    ~StatusPaints() override;

    struct Paint {
        String status;
        std::size_t requests;
    };
    std::vector<Paint> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1* form_;
    const testsupport::LoopbackServer& server_;
};

class SubmitTest : public ::testing::Test {
protected:
    SubmitTest();
    ~SubmitTest() override;

    // The six site details as the user would type or choose them.
    struct Details {
        std::string title;
        std::string address;
        std::string email;
        std::string contact;
        int categoryRow = 0;
        std::string description;
    };
    // A category row of -1 leaves `typedCategory` in the box, no row chosen.
    void Enter(const Details& details, const std::string& typedCategory = "");

    // Panel 0 of the status bar.
    String Status() const;
    // Presses a speed button as the user does: a disabled one does nothing.
    static void Press(TSpeedButton* button);
    // Shows the main window and lets it be painted once.
    void ShowForm();
    // Submits to one engine through the hidden button, as the runs do.
    void Dispatch(int engine);
    // Once `ready` holds while the message loop runs (inside a transfer),
    // runs `action` there, once.
    void WhenLoopRuns(std::function<bool()> ready, std::function<void()> action);
    // The bytes of a file in the current folder; empty when there is none.
    static std::string FileBytes(const std::string& name);

    // Answers for confirmations, in order; Yes once they run out.
    std::deque<int> answers;
    // Every dialog shown, in order.
    std::vector<TDialogRecord> dialogs;

    testsupport::LoopbackServer server;
    std::unique_ptr<testsupport::ProxyRoute> route = std::make_unique<testsupport::ProxyRoute>(server);
    TForm1* form = nullptr;
    testsupport::UniqueFolder scratch{"velnort-submit"};
    const std::filesystem::path folder = scratch.Path();

private:
    std::filesystem::path previousFolder_;
    QTimer* timer_ = nullptr;
};

// Code page 936 bytes of a UTF-8 text, as a std::string.
std::string Gbk(const std::string& utf8);
// The caption of an engine row, in code page 936.
String Caption(const char* utf8);
