// The main window started, edited and closed as a user would, one at a time,
// in the folder of this test program's copy (the program's folder), with the
// error boxes it showed.
#pragma once

#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The texts of error boxes, in order.
using Texts = std::vector<std::string>;

// Settings files as a close finds them and as the edited window writes them.
inline constexpr const char* kOldDetails = "Old\r\nhttp://old.cn/\r\n\r\n\r\n2\r\n";
inline constexpr const char* kOldDescription = "old description";
inline constexpr const char* kNewDetails = "New\r\nhttp://old.cn/\r\n\r\n\r\n2\r\n";
inline constexpr const char* kNewDescription = "new description";

// Code page 936 bytes of a UTF-8 text.
std::string Gbk(const char* utf8);

class SettingsTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the main window; FormCreate reads the settings files.
    void Start();
    // Frees the window without closing it, as when the program ends.
    void Stop();
    // Asks the window to close as the window manager does; true when it
    // went, false when it stayed open.
    bool CloseWindow();

    std::string PathOf(const std::string& name) const { return folder_ + name; }
    bool Exists(const std::string& name) const;
    std::string ReadFile(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    // Files in the program's folder besides the test program itself.
    std::vector<std::string> FolderContents() const;

    // The texts of the error boxes shown since the last call, in order.
    std::vector<std::string> TakeErrors();

    TForm1* form = nullptr;

private:
    std::string folder_;
};
