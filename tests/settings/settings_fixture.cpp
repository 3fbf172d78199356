/*
 * Runs the main window once per Start in the program's folder, with every dialog captured instead
 * of shown. The suite set-up initializes the application and installs a responder that records
 * each dialog and answers OK. Each test first deletes the settings files and their temporary
 * names, then empties the record. TakeErrors drains that record. Files are read and written as raw
 * bytes.
 */
#include "tests/settings/settings_fixture.h"

#include "platform/vcl/dialogs.h"
#include "platform/vcl/sysutils.h"

#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::vector<TDialogRecord>& Shown()
{
    // Shared by the captureless responder and TakeErrors, across all tests.
    static std::vector<TDialogRecord> dialogs;
    return dialogs;
}

} // namespace

std::string Gbk(const char* utf8)
{
    return Cp936(utf8).bytes();
}

void SettingsTest::SetUpTestSuite()
{
    Application->Initialize();
    Application->SetTitle("Tavimor V1.5");
    SetDialogResponder([](const TDialogRecord& record) {
        Shown().push_back(record);
        // Answering OK dismisses each box at once, so no test waits on a dialog.
        return static_cast<int>(mrOk);
    });
}

void SettingsTest::SetUp()
{
    // PathOf joins names by concatenation, so this relies on the folder ending in a separator.
    folder_ = ExtractFilePath(ExecutablePath()).bytes();
    for (const char* name : {"postinfo.ini", "postmemo.ini", "postinfo.ini.tmp", "postmemo.ini.tmp"}) {
        std::error_code ignored;
        fs::remove(PathOf(name), ignored);
    }
    Shown().clear();
}

void SettingsTest::TearDown()
{
    Stop();
    std::error_code ignored;
    // Restores the owner's rights on the folder, which a test may have removed, so the next SetUp
    // can delete files there.
    fs::permissions(folder_, fs::perms::owner_all, ignored);
}

void SettingsTest::Start()
{
    // At most one window exists. Freeing the earlier one without closing it saves nothing.
    Stop();
    form = new TForm1(Application);
    form->Show();
}

void SettingsTest::Stop()
{
    delete form;
    form = nullptr;
}

bool SettingsTest::CloseWindow()
{
    // The form is not the application's main form here, so a close that
    // goes through hides it instead of ending the test program.
    form->Widget()->close();
    // A refused close leaves the window visible, so this is false.
    return !form->Visible();
}

bool SettingsTest::Exists(const std::string& name) const
{
    return fs::exists(PathOf(name));
}

std::string SettingsTest::ReadFile(const std::string& name) const
{
    std::ifstream in(PathOf(name), std::ios::binary);
    // EXPECT rather than ASSERT: a missing file is reported and reads as "".
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void SettingsTest::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
}

std::vector<std::string> SettingsTest::FolderContents() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename() != "test_settings")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SettingsTest::TakeErrors()
{
    std::vector<std::string> texts;
    for (const TDialogRecord& record : Shown()) {
        // Every recorded box must be an application error captioned with the application's title.
        EXPECT_EQ(record.kind, TDialogRecord::Kind::ApplicationError);
        EXPECT_EQ(record.caption.bytes(), "Tavimor V1.5");
        texts.push_back(record.text.bytes());
    }
    Shown().clear();
    return texts;
}
